varnel_add_fuzzer(tools_fuzz
  SOURCES tools_fuzz.cpp
  LIBS varnel::tools varnel::engine)
varnel_add_fuzzer(tools_stream_fuzz
  SOURCES tools_stream_fuzz.cpp
  LIBS varnel::tools varnel::engine)
