// Any bytes as a rule-based input method definition, and key texts made of
// its own rules, converted in pieces against the whole text at once: the
// same text whatever the cuts, with text set aside after a few characters.
// The first byte chooses the piece size and how soon text is set aside; the
// rest is the definition.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/utf8.hpp"
#include "engine/khipro/input_method.hpp"
#include "engine/khipro/stream.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 4096) return 0;
  const std::size_t piece = 1 + data[0] % 8;
  const std::size_t margin = data[0] / 8 % 4;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const auto im = varnel::khipro::InputMethod::parse(text);

  std::u32string own;
  for (const auto& [name, rules] : im.maps()) {
    for (const auto& rule : rules) {
      if (own.size() > 24) break;
      own += rule.keys;
    }
  }
  std::u32string long_own;
  for (int i = 0; i < 12; ++i) long_own += own + U" ";
  const std::u32string keys[] = {U"", U"a", U"ami tomar", U"?()\";@-x!", own, long_own};
  varnel::khipro::ConvertStream stream(im, margin, 1 + margin, margin);
  for (const auto& k : keys) {
    const std::string bytes = varnel::utf8::encode(k);
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
      stream.feed(std::string_view(bytes).substr(at, std::min(piece, bytes.size() - at)));
    }
    std::string out;
    if (!stream.finish([&](std::string_view s) { out.append(s); })) __builtin_trap();
    if (out != im.convert(std::string_view(bytes))) __builtin_trap();
  }
  return 0;
}
