// Words from outside sources (frequency lists, word lists) in the spelling the
// phonetic converter writes, and the check that a form is a Bengali word at
// all. Web and subtitle text mixes decomposed and precomposed nukta letters,
// stray joiners and the older khanda ta; without this one word would be
// several rows, and the converter's output would match none of them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace varnel::word_form {

// Longest word kept, in characters; longer forms are run-together text.
inline constexpr std::size_t kMaxChars = 64;

// `word` in the converter's spelling, or nothing when it is not a Bengali word.
// Spelling: NFC, except that ড় ঢ় য় are the single letters U+09DC, U+09DD,
// U+09DF (NFC splits them into letter + nukta: they are composition
// exclusions); ত + hasant + ZWJ is ৎ; অ + া is আ; a joiner (ZWNJ, ZWJ) stays
// only next to a hasant, where it picks the conjunct form, and is dropped
// elsewhere.
// A word: valid UTF-8, at most kMaxChars characters, starting with a Bengali
// letter or independent vowel, and made only of Bengali letters, vowel signs,
// candrabindu, anusvara, visarga, nukta, hasant and those joiners — no digits,
// punctuation, Latin, or the Assamese letters ৰ ৱ — with no vowel sign right
// after another vowel sign, an independent vowel, or ঁ ং ঃ.
std::optional<std::string> normalize(std::string_view word);

}  // namespace varnel::word_form
