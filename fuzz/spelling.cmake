varnel_add_fuzzer(spelling_model_fuzz SOURCES spelling_model_fuzz.cpp LIBS varnel::spelling)
