// Conversion between Unicode Bengali and the Bijoy 8-bit font encoding. Bijoy
// text is carried as the Windows-1252 characters of its bytes (byte 0x86 is
// U+2020), plus U+2212 for the ল-phala under right-stem letters, all in UTF-8.
// Both conversions take any input, never fail and run in time linear in the
// length of the text.
#pragma once

#include <string>
#include <string_view>

namespace varnel {

// Unicode Bengali (UTF-8) to Bijoy text. Characters the encoding does not name
// pass through unchanged; ill-formed UTF-8 reads as U+FFFD.
std::string unicode_to_bijoy(std::string_view text);

// Bijoy text to Unicode Bengali in logical order. The nukta letters come out
// decomposed (ড, ঢ or য followed by U+09BC).
std::string bijoy_to_unicode(std::string_view text);

// The same from the bytes themselves: bijoy_to_unicode of the Windows-1252
// characters of `bytes`.
std::string bijoy_bytes_to_unicode(std::string_view bytes);

}  // namespace varnel
