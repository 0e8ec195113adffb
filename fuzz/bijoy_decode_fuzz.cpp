// Any text from Bijoy: some well-formed UTF-8 out, never a crash, and the same
// output whether the text is converted whole or in small pieces.
#include <cstddef>
#include <cstdint>

#include "bijoy_fuzz_text.hpp"
#include "common/utf8.hpp"
#include "engine/legacy/bijoy.hpp"
#include "engine/legacy/bijoy_chunks.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = varnel::fuzz::bijoy_fuzz_text(data, size);
  const std::string unicode = varnel::bijoy_to_unicode(text);
  if (!varnel::utf8::valid(unicode)) __builtin_trap();
  if (varnel::bijoy::bijoy_to_unicode(text, 8) != unicode) __builtin_trap();
  if (!varnel::utf8::valid(varnel::unicode_to_bijoy(unicode))) __builtin_trap();
  return 0;
}
