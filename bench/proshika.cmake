varnel_add_bench(proshika_bench SOURCES proshika_bench.cpp LIBS varnel::legacy)
