// Unicode to Proshika on any text, against the step-by-step reference; and
// the Proshika it writes, read back the same way by both.
#include <cstddef>
#include <cstdint>

#include "engine/legacy/proshika.hpp"
#include "proshika_fuzz_text.hpp"
#include "tests/proshika/proshika_literal.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = varnel::fuzz::proshika_fuzz_text(data, size);
  const std::string proshika = varnel::unicode_to_proshika(text);
  if (proshika != varnel::proshika::literal::unicode_to_proshika(text)) __builtin_trap();
  if (varnel::proshika_to_unicode(proshika) !=
      varnel::proshika::literal::proshika_to_unicode(proshika)) {
    __builtin_trap();
  }
  return 0;
}
