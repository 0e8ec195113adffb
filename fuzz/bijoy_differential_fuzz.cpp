// The linear Bijoy conversions against the literal rules, both directions, on
// any text, and Unicode to Bijoy against its previous separate passes: the
// outputs must be identical.
#include <cstddef>
#include <cstdint>

#include "bijoy_fuzz_text.hpp"
#include "engine/legacy/bijoy.hpp"
#include "engine/legacy/bijoy_chunks.hpp"
#include "tests/bijoy/bijoy_encode_previous.hpp"
#include "tests/bijoy/literal_bijoy.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = varnel::fuzz::bijoy_fuzz_text(data, size);
  if (varnel::unicode_to_bijoy(text) != varnel::previous::unicode_to_bijoy(text)) __builtin_trap();
  if (size > 8192) return 0;  // the literal rules are quadratic
  const std::string bijoy = varnel::literal::unicode_to_bijoy(text);
  if (varnel::unicode_to_bijoy(text) != bijoy) __builtin_trap();
  if (varnel::bijoy::unicode_to_bijoy(text, 4) != bijoy) __builtin_trap();
  const std::string unicode = varnel::literal::bijoy_to_unicode(text);
  if (varnel::bijoy_to_unicode(text) != unicode) __builtin_trap();
  if (varnel::bijoy::bijoy_to_unicode(text, 4) != unicode) __builtin_trap();
  // And the Bijoy the rules wrote, read back.
  if (varnel::bijoy_to_unicode(bijoy) != varnel::literal::bijoy_to_unicode(bijoy)) __builtin_trap();
  return 0;
}
