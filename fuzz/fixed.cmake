varnel_add_fuzzer(layout_fuzz SOURCES layout_fuzz.cpp LIBS varnel::fixed)
