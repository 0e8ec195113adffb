varnel_add_fuzzer(khipro_fuzz SOURCES khipro_fuzz.cpp LIBS varnel::khipro)
