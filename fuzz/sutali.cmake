varnel_add_fuzzer(phonetic_fuzz
  SOURCES phonetic_fuzz.cpp
  LIBS varnel::sutali)
