varnel_add_fuzzer(tools_fuzz
  SOURCES tools_fuzz.cpp
  LIBS varnel::tools varnel::engine)
