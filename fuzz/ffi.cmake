varnel_add_fuzzer(session_fuzz SOURCES session_fuzz.cpp LIBS varnel::ffi SQLite::SQLite3)
target_include_directories(session_fuzz PRIVATE ${PROJECT_SOURCE_DIR}/tests)
