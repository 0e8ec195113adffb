/*
 * Maps list names to their fixed table names, checks and trims an entry before it is stored, turns
 * short rejection reasons into readable messages and decides whether a word may be donated.
 * `check` applies its rules in a fixed order, so the first broken rule names the failure.
 * `explain_rejection` reads the reasons `check` gives, plus "full", and its messages state the
 * same limits as kMaxKey and kMaxValue, so changing a limit means changing both.
 */
#include "store/user_list.hpp"

#include <array>

#include "common/utf8.hpp"
#include "store/text_rules.hpp"

namespace varnel {
namespace {

// The order must match List::Value: `parse` turns an index into a List and `table()` indexes by
// the value, so reordering either one alone swaps tables.
constexpr std::array<std::string_view, 4> kTables = {"words", "autocorrect", "shortcuts",
                                                     "choices"};
// Both limits count code points after trimming, not bytes.
constexpr std::size_t kMaxKey = 60;
constexpr std::size_t kMaxValue = 500;

using store_text::is_bengali;
using store_text::is_control;
using store_text::is_whitespace;

// True for empty text, so an empty key or value has to be refused separately.
bool every(std::u32string_view text, bool (*ok)(char32_t)) {
  for (const char32_t c : text) {
    if (!ok(c)) return false;
  }
  return true;
}

}  // namespace

// A linear search over the four names; any other text, including a different case, gives no List.
std::optional<List> List::parse(std::string_view name) {
  for (std::size_t i = 0; i < kTables.size(); ++i) {
    if (kTables[i] == name) return List(static_cast<Value>(i));
  }
  return std::nullopt;
}

std::string_view List::table() const { return kTables[value]; }

Result<std::pair<std::string, std::string>> check(List list, std::string_view key,
                                                  std::string_view value) {
  // Decoding comes before trimming and before every other rule, so invalid UTF-8 always fails as
  // "key" or "value".
  const auto key_chars = utf8::decode_strict(key);
  if (!key_chars) return fail("key");
  const auto value_chars = utf8::decode_strict(value);
  if (!value_chars) return fail("value");
  const std::u32string_view k = store_text::trim(*key_chars);
  const std::u32string_view v = store_text::trim(*value_chars);

  if (k.empty() || k.size() > kMaxKey ||
      !every(k, [](char32_t c) { return !is_whitespace(c) && !is_control(c); })) {
    return fail("key");
  }
  // The value may still be empty here, since Words takes none; a line feed is the only control
  // character a value may hold.
  if (v.size() > kMaxValue || !every(v, [](char32_t c) { return c == U'\n' || !is_control(c); })) {
    return fail("value");
  }
  // The list text skips these lines as comments or strips the mark, so such a
  // key could be stored but never exported and imported back.
  if (k.front() == U'#' || k.front() == 0xFEFF || (list == List::Choices && k.starts_with(U"//"))) {
    return fail("comment");
  }
  // For Words the value is checked for length and control characters but then dropped: the pair
  // carries an empty value.
  if (list == List::Words) {
    if (!every(k, [](char32_t c) { return is_bengali(c); })) return fail("bangla");
    return std::pair{utf8::encode(k), std::string()};
  }
  // From here on the list needs a value, so an empty or all-whitespace value fails.
  if (v.empty()) return fail("value");
  if (list == List::Shortcuts || list == List::Choices) {
    if (!every(k, [](char32_t c) { return c <= 0x7F; })) return fail("latin");
  }
  if (list == List::Choices && !every(v, [](char32_t c) { return is_bengali(c); })) {
    return fail("bangla");
  }
  return std::pair{utf8::encode(k), utf8::encode(v)};
}

// For n = 1234567 the digits are "1234567" (7 of them); a comma goes before i = 1 (6 left) and i =
// 4 (3 left), giving "1,234,567". A number of three digits or fewer gets no comma.
std::string with_thousands(std::size_t n) {
  const std::string digits = std::to_string(n);
  std::string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return text;
}

std::string explain_rejection(std::string_view reason) {
  if (reason == "key") {
    return "key: it must be 1 to 60 characters without spaces or control characters";
  }
  if (reason == "value") {
    return "value: it must be at most 500 characters without control characters, and not empty "
           "for this list";
  }
  if (reason == "comment") {
    return "comment: a key must not begin with # (in choices also //) or a byte-order mark, "
           "which the list text reads as a comment";
  }
  if (reason == "latin") return "latin: the key of this list must be ASCII";
  if (reason == "bangla") return "bangla: this text must be Bengali";
  if (reason == "full") {
    return "full: the list already holds " + with_thousands(kListCapacity) + " entries";
  }
  // An unknown reason is returned as it is.
  return std::string(reason);
}

// Unlike `check`, nothing is trimmed: a word with surrounding whitespace is refused. Length counts
// code points.
bool donatable(std::string_view word) {
  const auto chars = utf8::decode_strict(word);
  if (!chars || chars->empty() || chars->size() > 40) return false;
  return every(*chars,
               [](char32_t c) { return is_bengali(c) && !store_text::is_bengali_digit(c); });
}

}  // namespace varnel
