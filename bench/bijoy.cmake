varnel_add_bench(varnel_bijoy_bench
  SOURCES bijoy_bench.cpp
  LIBS varnel::legacy)
