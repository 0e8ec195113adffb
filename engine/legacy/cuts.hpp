// Where a text may be cut for the legacy conversions: a place that no rule of
// the conversion can see across, so that converting the two sides apart and
// joining the results gives exactly what converting the whole text gives.
// Streaming conversion cuts only there.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace varnel::legacy {

enum class Encoding { Unicode, Bijoy, Proshika };

// Converts a whole text (UTF-8; the legacy side as the Windows-1252 characters
// of its bytes) from one encoding to another, through Unicode.
std::string convert(std::string_view text, Encoding from, Encoding to);

// The same from legacy bytes (`from` is not Unicode): convert() of the
// Windows-1252 characters of `bytes`.
std::string convert_bytes(std::string_view bytes, Encoding from, Encoding to);

// True when the conversion may cut between the characters `before` and
// `after` (with `next` after that), whatever stands around them. Every cut is
// after a character below U+0080 (a space or line feed in most text); other
// places are never cuts. One side is Unicode: a conversion between the legacy
// encodings goes through Unicode and cuts each half on its own.
bool cut_between(Encoding from, Encoding to, char32_t before, char32_t after, char32_t next);

// The first cut at or after byte `from_byte` of `text` (well-formed UTF-8)
// that the text decides on its own: the two characters after it are complete
// in `text`. Never right after the first character of `text`. Returns std::string_view::npos when
// there is none.
std::size_t next_cut(Encoding from, Encoding to, std::string_view text, std::size_t from_byte);

// For Unicode text that runs on without such a cut (no white space): the
// first place at or after byte `from_byte` that ends one syllable and begins
// another in a way no rule of the writer (`to`: Bijoy or Proshika) sees
// across, or std::string_view::npos. See syllable_cut_between.
std::size_t next_syllable_cut(Encoding to, std::string_view text, std::size_t from_byte);

// True between `before` and `after` (with `next` after that) when `before`
// ends a syllable and stays where it is (a vowel sign drawn after its
// consonant, or ং ঃ ঁ) and `after` is a consonant whose
// own syllable has no sign drawn before it (`next` is a consonant, or a sign
// drawn after it). The writers move a sign drawn before its consonant only
// back over the consonants its cluster joins with ্, ZWJ or ZWNJ, which a
// vowel sign ends; a reph (র্) and the shapes of ু and ূ look forward from
// their consonant, or back over the cluster; and ে and ৈ, whose shape
// depends on what stands before them, are never moved to the start of the
// second side.
bool syllable_cut_between(char32_t before, char32_t after, char32_t next);

// The same in legacy bytes (`from` is not Unicode), each byte standing for its
// Windows-1252 character.
std::size_t next_cut_bytes(Encoding from, Encoding to, std::string_view bytes,
                           std::size_t from_byte);

}  // namespace varnel::legacy
