// clean, numbers and the phonetic converter fed in blocks against the whole
// text at once: the same bytes out whatever the cuts. The first byte chooses
// the tool, the second the block sizes (and for clean how much white space is
// held in memory before a temporary file takes it); the rest is the text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/tools/clean.hpp"
#include "engine/tools/numbers.hpp"
#include "fuzz_text.hpp"
#include "sutali/parser.hpp"

namespace {

// The characters the tools' rules look at, and some around them.
const std::u32string kAlphabet =
    U"aeiokKnNgGrRsShtTdDyYZo`^:,.;!?/-_ \t\n\r\u00A0\u2003\u3000\u200B\u200C\u200D"
    U"\u2060\uFEFF\u00AD\u0964\u0965\u0995\u09BF\u09CD0123456789\u09E6\u09E7\u09E8\u09E9"
    U"\u09EF\u09F3";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3 || size > 4096) return 0;
  const int tool = data[0] % 3;
  const std::size_t block = 1 + data[1] % 8;
  const std::size_t held = data[1] / 8 % 8;
  const std::string text = varnel::fuzz::fuzz_text(data + 2, size - 2, kAlphabet);
  const auto each_block = [&](auto feed) {
    for (std::size_t at = 0; at < text.size(); at += block) {
      feed(std::string_view(text).substr(at, std::min(block, text.size() - at)));
    }
  };

  std::string out;
  std::string whole;
  if (tool == 0) {
    varnel::CleanStream stream([&](std::string_view s) { out.append(s); }, held);
    each_block([&](std::string_view piece) { stream.feed(piece); });
    stream.finish();
    if (stream.failed() || stream.wrote() == out.empty()) __builtin_trap();
    whole = varnel::clean(text);
  } else if (tool == 1) {
    varnel::NumbersStream stream;
    each_block([&](std::string_view piece) { stream.feed(piece, out); });
    stream.finish(out);
    whole = varnel::numbers(text);
  } else {
    sutali::ConvertStream stream;
    each_block([&](std::string_view piece) { stream.feed(piece, out); });
    stream.finish(out);
    whole = sutali::phonetic(text);
  }
  if (out != whole) __builtin_trap();
  return 0;
}
