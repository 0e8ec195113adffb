varnel_add_bench(varnel_sutali_bench
  SOURCES sutali_bench.cpp
  LIBS varnel::sutali)
