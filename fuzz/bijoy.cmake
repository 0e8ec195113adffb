varnel_add_fuzzer(bijoy_encode_fuzz SOURCES bijoy_encode_fuzz.cpp LIBS varnel::legacy)
varnel_add_fuzzer(bijoy_decode_fuzz SOURCES bijoy_decode_fuzz.cpp LIBS varnel::legacy)
varnel_add_fuzzer(bijoy_differential_fuzz
  SOURCES bijoy_differential_fuzz.cpp ${PROJECT_SOURCE_DIR}/tests/bijoy/literal_bijoy.cpp
          ${PROJECT_SOURCE_DIR}/tests/bijoy/bijoy_encode_previous.cpp
  LIBS varnel::legacy)
# Streaming conversion, every direction, against whole-text conversion.
varnel_add_fuzzer(legacy_stream_fuzz SOURCES legacy_stream_fuzz.cpp LIBS varnel::legacy)
