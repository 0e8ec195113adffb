varnel_add_bench(varnel_session_bench SOURCES session_bench.cpp LIBS varnel::ffi varnel::tools)
target_include_directories(varnel_session_bench PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
