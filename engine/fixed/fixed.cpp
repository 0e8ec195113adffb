/*
 * Fixed looks each key up in its layout, rewrites a lone vowel sign and a danda after a virama,
 * and pushes one Typed record per key so that backspace can undo the keys in reverse. last_ links
 * consecutive keys, because each correction depends on the character the previous key left.
 */
#include "engine/fixed/fixed.hpp"

#include <string>

#include "common/utf8.hpp"

namespace varnel {
namespace {

constexpr char32_t virama = 0x09CD;
constexpr char32_t danda = 0x0964;
constexpr char32_t double_danda = 0x0965;

KeyEdit edit(char32_t c, std::size_t erase) { return KeyEdit{utf8::encode(c), erase}; }

}  // namespace

std::optional<char32_t> full_vowel(char32_t c) {
  switch (c) {
    case 0x09BE:
      return 0x0986;  // া → আ
    case 0x09BF:
      return 0x0987;  // ি → ই
    case 0x09C0:
      return 0x0988;  // ী → ঈ
    case 0x09C1:
      return 0x0989;  // ু → উ
    case 0x09C2:
      return 0x098A;  // ূ → ঊ
    case 0x09C3:
      return 0x098B;  // ৃ → ঋ
    case 0x09C7:
      return 0x098F;  // ে → এ
    case 0x09C8:
      return 0x0990;  // ৈ → ঐ
    case 0x09CB:
      return 0x0993;  // ো → ও
    case 0x09CC:
      return 0x0994;  // ৌ → ঔ
    default:
      return std::nullopt;
  }
}

bool is_consonant_like(char32_t c) {
  return (c >= 0x0995 && c <= 0x09B9) || c == 0x09BC || c == 0x09DC || c == 0x09DD || c == 0x09DF;
}

KeyResult Fixed::key(char32_t key, bool shift, bool altgr) {
  std::optional<std::string> text = layout_.lookup(key, shift, altgr);
  if (!text) {
    // A key outside the layout ends the word, so its undo history is dropped with it.
    reset();
    return std::nullopt;
  }
  // Saved so that backspace can restore last_ to its value before this key.
  const std::optional<char32_t> before = last_;
  // Level texts are valid UTF-8 of 1 to 8 characters (the loader checks).
  const std::u32string chars = utf8::decode(*text);
  if (chars.size() == 1) {
    const char32_t c = chars.front();
    const std::optional<char32_t> vowel = full_vowel(c);
    if (last_ == virama) {
      // The virama typed just before is replaced.
      if (c == danda) {
        last_ = double_danda;
        return record(before, edit(double_danda, 1));
      }
      if (vowel) {
        last_ = vowel;
        return record(before, edit(*vowel, 1));
      }
    }
    if (vowel && (!last_ || !is_consonant_like(*last_))) {
      last_ = vowel;
      return record(before, edit(*vowel, 0));
    }
  }
  // When the text has several characters or gets no correction, only its final character becomes
  // the context for the next key.
  last_ = chars.back();
  return record(before, KeyEdit{std::move(*text), 0});
}

KeyEdit Fixed::record(std::optional<char32_t> before, KeyEdit edit) {
  // A key erases at most the character typed just before it.
  typed_.push_back(Typed{before, edit.erase > 0 ? before : std::nullopt, utf8::length(edit.text)});
  return edit;
}

KeyResult Fixed::backspace() {
  if (typed_.empty()) return std::nullopt;
  const Typed t = typed_.back();
  typed_.pop_back();
  last_ = t.last;
  // Deletes what the key added and retypes what it erased. After a virama then a danda, this
  // returns the virama with erase 1 and puts last_ back at the virama.
  return KeyEdit{t.erased ? utf8::encode(*t.erased) : std::string(), t.added};
}

}  // namespace varnel
