varnel_add_fuzzer(session_fuzz SOURCES session_fuzz.cpp LIBS varnel::ffi)
