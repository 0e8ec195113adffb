#include "store/word_form.hpp"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include "common/utf8.hpp"

namespace varnel::word_form {
namespace {

constexpr char32_t kNukta = 0x09BC;
constexpr char32_t kHasant = 0x09CD;
constexpr char32_t kZwnj = 0x200C;
constexpr char32_t kZwj = 0x200D;

bool joiner(char32_t c) { return c == kZwnj || c == kZwj; }

// Consonants and independent vowels of Bengali (not the Assamese ৰ ৱ).
bool letter(char32_t c) {
  return (c >= 0x0985 && c <= 0x098C) || c == 0x098F || c == 0x0990 ||
         (c >= 0x0993 && c <= 0x09A8) || (c >= 0x09AA && c <= 0x09B0) || c == 0x09B2 ||
         (c >= 0x09B6 && c <= 0x09B9) || c == 0x09CE || c == 0x09DC || c == 0x09DD || c == 0x09DF ||
         c == 0x09E0 || c == 0x09E1;
}

// Dependent vowel signs, and the au length mark.
bool vowel_sign(char32_t c) {
  return (c >= 0x09BE && c <= 0x09C4) || c == 0x09C7 || c == 0x09C8 || c == 0x09CB || c == 0x09CC ||
         c == 0x09D7 || c == 0x09E2 || c == 0x09E3;
}

bool independent_vowel(char32_t c) {
  return (c >= 0x0985 && c <= 0x0994) || c == 0x09E0 || c == 0x09E1;
}

// Candrabindu, anusvara, visarga.
bool nasal_or_visarga(char32_t c) { return c >= 0x0981 && c <= 0x0983; }

bool sign(char32_t c) {
  return nasal_or_visarga(c) || c == kNukta || vowel_sign(c) || c == kHasant;
}

char32_t with_nukta(char32_t base) {
  switch (base) {
    case 0x09A1:
      return 0x09DC;  // ড় ← ড + nukta
    case 0x09A2:
      return 0x09DD;  // ঢ় ← ঢ + nukta
    case 0x09AF:
      return 0x09DF;  // য় ← য + nukta
    default:
      return 0;
  }
}

std::optional<std::u32string> nfc(std::string_view word) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* normalizer = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status)) return std::nullopt;
  const icu::UnicodeString source = icu::UnicodeString::fromUTF8(
      icu::StringPiece(word.data(), static_cast<int32_t>(word.size())));
  const icu::UnicodeString composed = normalizer->normalize(source, status);
  if (U_FAILURE(status)) return std::nullopt;
  std::u32string out;
  out.reserve(static_cast<std::size_t>(composed.length()));
  for (int32_t i = 0; i < composed.length(); i = composed.moveIndex32(i, 1)) {
    out.push_back(static_cast<char32_t>(composed.char32At(i)));
  }
  return out;
}

}  // namespace

std::optional<std::string> normalize(std::string_view word) {
  if (word.empty() || !utf8::valid(word)) return std::nullopt;
  const auto composed = nfc(word);
  if (!composed) return std::nullopt;

  std::u32string out;
  out.reserve(composed->size());
  for (std::size_t i = 0; i < composed->size(); ++i) {
    const char32_t c = (*composed)[i];
    const char32_t next = i + 1 < composed->size() ? (*composed)[i + 1] : 0;
    if (c == kNukta && !out.empty() && with_nukta(out.back()) != 0) {
      out.back() = with_nukta(out.back());
    } else if (c == 0x09BE && !out.empty() && out.back() == 0x0985) {
      out.back() = 0x0986;  // অ + া, drawn as আ by every font
    } else if (c == kZwj && out.size() >= 2 && out.back() == kHasant &&
               out[out.size() - 2] == 0x09A4) {
      out.pop_back();  // ত + hasant + ZWJ: the khanda ta of older text
      out.back() = 0x09CE;
    } else if (joiner(c)) {
      const bool by_hasant = (!out.empty() && out.back() == kHasant) || next == kHasant;
      if (by_hasant && (out.empty() || !joiner(out.back()))) out.push_back(c);
    } else {
      out.push_back(c);
    }
  }
  if (out.empty() || out.size() > kMaxChars || !letter(out.front())) return std::nullopt;
  char32_t previous = 0;
  for (const char32_t c : out) {
    if (!letter(c) && !sign(c) && !joiner(c)) return std::nullopt;
    // A vowel sign belongs to a consonant: after another vowel sign, a vowel
    // or ঁ ং ঃ it is a typing or conversion slip (কথাা, ইে, ট্রেনিংের).
    if (vowel_sign(c) &&
        (vowel_sign(previous) || independent_vowel(previous) || nasal_or_visarga(previous))) {
      return std::nullopt;
    }
    previous = c;
  }
  return utf8::encode(out);
}

}  // namespace varnel::word_form
