// Proshika to Unicode on any text, against the step-by-step reference.
#include <cstddef>
#include <cstdint>

#include "engine/legacy/proshika.hpp"
#include "proshika_fuzz_text.hpp"
#include "tests/proshika/proshika_literal.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = varnel::fuzz::proshika_fuzz_text(data, size);
  if (varnel::proshika_to_unicode(text) != varnel::proshika::literal::proshika_to_unicode(text)) {
    __builtin_trap();
  }
  return 0;
}
