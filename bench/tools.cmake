varnel_add_bench(varnel_tools_bench
  SOURCES tools_bench.cpp
  LIBS varnel::tools varnel::engine)
