# Both Proshika directions against the step-by-step reference in the tests.
varnel_add_fuzzer(proshika_encode_fuzz
  SOURCES proshika_encode_fuzz.cpp ${PROJECT_SOURCE_DIR}/tests/proshika/proshika_literal.cpp
  LIBS varnel::legacy)
varnel_add_fuzzer(proshika_decode_fuzz
  SOURCES proshika_decode_fuzz.cpp ${PROJECT_SOURCE_DIR}/tests/proshika/proshika_literal.cpp
  LIBS varnel::legacy)
