varnel_add_fuzzer(session_fuzz SOURCES session_fuzz.cpp LIBS varnel::ffi SQLite::SQLite3)
target_include_directories(session_fuzz PRIVATE ${PROJECT_SOURCE_DIR}/tests)
# Any settings document: refused changes nothing, taken is taken alike.
varnel_add_fuzzer(settings_fuzz SOURCES settings_fuzz.cpp LIBS varnel::ffi)
