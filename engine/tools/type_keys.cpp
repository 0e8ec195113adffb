/*
 * Replays keys through an engine's key function into a UTF-16 buffer and returns that buffer as
 * UTF-8. A key with no answer goes in as typed. An answered key first erases units from the end,
 * then appends its text.
 */
#include "engine/tools/type_keys.hpp"

#include <unicode/utf16.h>

#include <algorithm>

#include "common/utf8.hpp"

namespace varnel {
namespace {

void append_utf16(std::u16string& out, char32_t c) {
  if (c <= 0xFFFF) {
    out += static_cast<char16_t>(c);
  } else {
    // Above U+FFFF a character takes a surrogate pair, so erases count it as two units: U+1F600
    // becomes D83D DE00.
    out += static_cast<char16_t>(U16_LEAD(c));
    out += static_cast<char16_t>(U16_TRAIL(c));
  }
}

std::string from_utf16(std::u16string_view units) {
  std::string out;
  out.reserve(units.size() * 3);
  std::size_t i = 0;
  while (i < units.size()) {
    UChar32 c = 0;
    U16_NEXT(units.data(), i, units.size(), c);
    utf8::append(out, U_IS_SURROGATE(c) ? U'\uFFFD' : static_cast<char32_t>(c));
  }
  return out;
}

}  // namespace

std::string replay_keys(std::string_view keys, const std::function<KeyResult(char32_t)>& key) {
  std::u16string buffer;
  for (char32_t c : utf8::decode(keys)) {
    const KeyResult result = key(c);
    if (!result) {
      append_utf16(buffer, c);
      continue;
    }
    // An erase larger than the buffer empties it rather than wrapping the size; an erase that
    // splits a pair leaves a lone lead, which from_utf16 turns into U+FFFD.
    buffer.resize(buffer.size() - std::min(result->erase, buffer.size()));
    for (char32_t t : utf8::decode(result->text)) append_utf16(buffer, t);
  }
  return from_utf16(buffer);
}

}  // namespace varnel
