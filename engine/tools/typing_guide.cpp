#include "engine/tools/typing_guide.hpp"

#include <unicode/uchar.h>
#include <array>

#include "common/utf8.hpp"
#include "sutali/parser.hpp"

namespace varnel {
namespace {

struct GuideEntry {
  std::u32string_view bengali;
  std::string_view keys;
};

// Tried in order; the first entry whose Bengali text starts the rest of the
// word wins, so every longer entry stands before the entry for its first
// character. Conjuncts are written with the virama U+09CD. The nukta letters
// come last, in the precomposed form every word is brought to first.
constexpr std::array<GuideEntry, 80> kGuide = {{
    {U"ক্ষ", "kkh"},     // 1 0995 09CD 09B7
    {U"জ্ঞ", "gg"},      // 2 099C 09CD 099E
    {U"ঞ্চ", "NC"},      // 3 099E 09CD 099A
    {U"ঞ্জ", "Nj"},      // 4 099E 09CD 099C
    {U"ঙ্গ", "Ngg"},     // 5 0999 09CD 0997
    {U"ঙ্ক", "Ngk"},     // 6 0999 09CD 0995
    {U"ক", "k"},        // 7 0995
    {U"খ", "kh"},       // 8 0996
    {U"গ", "g"},        // 9 0997
    {U"ঘ", "gh"},       // 10 0998
    {U"ঙ", "Ng"},       // 11 0999
    {U"চ", "c"},        // 12 099A
    {U"ছ", "ch"},       // 13 099B
    {U"জ", "j"},        // 14 099C
    {U"ঝ", "jh"},       // 15 099D
    {U"ঞ", "NG"},       // 16 099E
    {U"ট", "T"},        // 17 099F
    {U"ঠ", "Th"},       // 18 09A0
    {U"ড", "D"},        // 19 09A1
    {U"ঢ", "Dh"},       // 20 09A2
    {U"ণ", "N"},        // 21 09A3
    {U"ত", "t"},        // 22 09A4
    {U"থ", "th"},       // 23 09A5
    {U"দ", "d"},        // 24 09A6
    {U"ধ", "dh"},       // 25 09A7
    {U"ন", "n"},        // 26 09A8
    {U"প", "p"},        // 27 09AA
    {U"ফ", "ph"},       // 28 09AB
    {U"ব", "b"},        // 29 09AC
    {U"ভ", "bh"},       // 30 09AD
    {U"ম", "m"},        // 31 09AE
    {U"য", "z"},        // 32 09AF
    {U"র", "r"},        // 33 09B0
    {U"ল", "l"},        // 34 09B2
    {U"শ", "sh"},       // 35 09B6
    {U"ষ", "Sh"},       // 36 09B7
    {U"স", "s"},        // 37 09B8
    {U"হ", "h"},        // 38 09B9
    {U"ৎ", "t``"},      // 39 09CE
    {U"ং", "ng"},       // 40 0982
    {U"ঃ", ":"},        // 41 0983; ":" types the visarga (":`" would type a colon)
    {U"ঁ", "^"},         // 42 0981
    {U"অ", "o"},        // 43 0985
    {U"আ", "a"},        // 44 0986
    {U"ই", "i"},        // 45 0987
    {U"ঈ", "I"},        // 46 0988
    {U"উ", "u"},        // 47 0989
    {U"ঊ", "U"},        // 48 098A
    {U"ঋ", "rri"},      // 49 098B
    {U"এ", "e"},        // 50 098F
    {U"ঐ", "OI"},       // 51 0990
    {U"ও", "O"},        // 52 0993
    {U"ঔ", "OU"},       // 53 0994
    {U"া", "a"},        // 54 09BE
    {U"ি", "i"},        // 55 09BF
    {U"ী", "I"},        // 56 09C0
    {U"ু", "u"},         // 57 09C1
    {U"ূ", "U"},         // 58 09C2
    {U"ৃ", "rri"},       // 59 09C3
    {U"ে", "e"},        // 60 09C7
    {U"ৈ", "OI"},       // 61 09C8
    {U"ো", "O"},        // 62 09CB
    {U"ৌ", "OU"},       // 63 09CC
    {U"্য", "y"},        // 64 09CD 09AF
    {U"্র", "r"},        // 65 09CD 09B0
    {U"্", ""},          // 66 09CD
    {U"।", "."},        // 67 0964
    {U"০", "0"},        // 68 09E6
    {U"১", "1"},        // 69 09E7
    {U"২", "2"},        // 70 09E8
    {U"৩", "3"},        // 71 09E9
    {U"৪", "4"},        // 72 09EA
    {U"৫", "5"},        // 73 09EB
    {U"৬", "6"},        // 74 09EC
    {U"৭", "7"},        // 75 09ED
    {U"৮", "8"},        // 76 09EE
    {U"৯", "9"},        // 77 09EF
    {U"\u09DC", "R"},   // ড়
    {U"\u09DD", "Rh"},  // ঢ়
    {U"\u09DF", "y"},   // য়
}};

constexpr std::size_t kMaxWord = 40;

bool is_consonant(char32_t c) {
  return (c >= U'\u0995' && c <= U'\u09B9') || c == U'\u09CE' || c == U'\u09DC' || c == U'\u09DD' ||
         c == U'\u09DF';
}

bool is_white(char32_t c) { return u_isUWhiteSpace(static_cast<UChar32>(c)) != 0; }

std::optional<std::string> guide_keys(std::u32string_view word) {
  std::string keys;
  std::size_t at = 0;
  while (at < word.size()) {
    const std::u32string_view rest = word.substr(at);
    const GuideEntry* found = nullptr;
    for (const GuideEntry& entry : kGuide) {
      if (rest.starts_with(entry.bengali)) {
        found = &entry;
        break;
      }
    }
    if (found == nullptr) return std::nullopt;
    keys += found->keys;
    at += found->bengali.size();
    // The inherent vowel between two consonants with no virama between them.
    if (at < word.size() && is_consonant(word[at - 1]) && is_consonant(word[at])) keys += 'o';
  }
  return keys;
}

}  // namespace

namespace detail {

std::u32string compose_nukta(std::u32string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (char32_t c : text) {
    if (c == U'\u09BC' && !out.empty()) {
      char32_t& base = out.back();
      if (base == U'\u09A1') {
        base = U'\u09DC';
        continue;
      }
      if (base == U'\u09A2') {
        base = U'\u09DD';
        continue;
      }
      if (base == U'\u09AF') {
        base = U'\u09DF';
        continue;
      }
    }
    out += c;
  }
  return out;
}

}  // namespace detail

std::optional<std::string> how_to_type(std::string_view word) {
  const auto decoded = utf8::decode_strict(word);
  if (!decoded) return std::nullopt;
  std::u32string_view trimmed = *decoded;
  while (!trimmed.empty() && is_white(trimmed.front())) trimmed.remove_prefix(1);
  while (!trimmed.empty() && is_white(trimmed.back())) trimmed.remove_suffix(1);
  if (trimmed.empty() || trimmed.size() > kMaxWord) return std::nullopt;

  // Both sides are compared with the nukta letters precomposed, as the
  // converter writes them.
  const std::u32string target = detail::compose_nukta(trimmed);
  auto keys = guide_keys(target);
  if (!keys) return std::nullopt;
  const std::string wanted = utf8::encode(target);
  const auto converts_back = [&](const std::string& candidate) {
    return utf8::encode(detail::compose_nukta(utf8::decode(sutali::phonetic(candidate)))) == wanted;
  };
  if (converts_back(*keys)) return keys;
  std::string without_o;
  for (char c : *keys) {
    if (c != 'o') without_o += c;
  }
  if (without_o != *keys && converts_back(without_o)) return without_o;
  return std::nullopt;
}

}  // namespace varnel
