varnel_add_fuzzer(khipro_fuzz SOURCES khipro_fuzz.cpp LIBS varnel::khipro)
varnel_add_fuzzer(khipro_stream_fuzz SOURCES khipro_stream_fuzz.cpp LIBS varnel::khipro)
