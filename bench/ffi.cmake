varnel_add_bench(varnel_session_bench SOURCES session_bench.cpp LIBS varnel::ffi varnel::tools)
