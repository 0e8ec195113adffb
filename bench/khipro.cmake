varnel_add_bench(khipro_bench SOURCES khipro_bench.cpp LIBS varnel::khipro)
