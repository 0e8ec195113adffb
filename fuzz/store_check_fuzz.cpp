// The entry rules on any bytes: an accepted entry satisfies every rule of its
// list, checking it again changes nothing, and nothing crashes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/utf8.hpp"
#include "store/user_list.hpp"

namespace {

// Accepts the Bengali block U+0980 to U+09FF plus the zero-width non-joiner U+200C and joiner
// U+200D.
bool bengali(char32_t c) { return (c >= 0x0980 && c <= 0x09FF) || c == 0x200C || c == 0x200D; }
// C0 controls, DEL and the C1 controls U+0080 to U+009F.
bool control(char32_t c) { return c <= 0x1F || (c >= 0x7F && c <= 0x9F); }

void require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte modulo 4 picks one of the four lists; the rest is split at its first NUL into
  // key and value, and with no NUL the value is empty.
  const varnel::List list(static_cast<varnel::List::Value>(data[0] % 4));
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const auto split = rest.find('\0');
  const std::string_view key = rest.substr(0, split);
  const std::string_view value = split == std::string_view::npos ? "" : rest.substr(split + 1);

  (void)varnel::donatable(rest);
  const auto checked = varnel::check(list, key, value);
  if (!checked) {
    const std::string& e = checked.error();
    // A refusal must name one of these five reasons.
    require(e == "key" || e == "value" || e == "comment" || e == "latin" || e == "bangla");
    return 0;
  }
  const auto& [k, v] = checked.value();
  const auto key_chars = varnel::utf8::decode_strict(k);
  const auto value_chars = varnel::utf8::decode_strict(v);
  require(key_chars && value_chars);
  // Sizes are counted in decoded code points, not bytes.
  require(!key_chars->empty() && key_chars->size() <= 60 && value_chars->size() <= 500);
  // The list text must read the key back as it is.
  require(key_chars->front() != U'#' && key_chars->front() != 0xFEFF);
  require(list != varnel::List::Choices || !k.starts_with("//"));
  for (const char32_t c : *key_chars) {
    // Keys hold no controls and none of the plain, ideographic or no-break spaces.
    require(!control(c) && c != U' ' && c != 0x3000 && c != 0xA0);
    if (list == varnel::List::Words) require(bengali(c));
    if (list == varnel::List::Shortcuts || list == varnel::List::Choices) require(c < 0x80);
  }
  for (const char32_t c : *value_chars) {
    require(c == U'\n' || !control(c));
    if (list == varnel::List::Choices) require(bengali(c));
  }
  // Words entries carry no value; every other list needs one.
  require(list == varnel::List::Words ? v.empty() : !v.empty());
  // Checking an accepted pair again must accept it and hand back exactly the same key and value.
  const auto again = varnel::check(list, k, v);
  require(again.ok() && again->first == k && again->second == v);
  return 0;
}
