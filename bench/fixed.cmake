varnel_add_bench(fixed_bench SOURCES fixed_bench.cpp LIBS varnel::fixed)
