varnel_add_fuzzer(loose_index_fuzz SOURCES loose_index_fuzz.cpp LIBS varnel::loose)
