// Proshika converter: Unicode Bengali to and from the Proshika 8-bit font
// encoding. Proshika text is carried as Unicode text in which every byte is
// its Windows-1252 character (byte 0x85 is U+2026, the five bytes Windows-1252
// leaves undefined are the C1 controls of the same value).
#pragma once

#include <string>
#include <string_view>

namespace varnel {

// Unicode Bengali to Proshika glyphs in visual order. Never fails: characters
// the table does not know pass through; ZWJ, nuktas that do not combine and
// ZWNJs are dropped, except a ZWNJ after a virama that the glyphs read back
// would not give, which passes through. Ill-formed UTF-8 reads as U+FFFD.
std::string unicode_to_proshika(std::string_view text);

// Proshika text back to Unicode in logical order. Never fails: characters
// that start no glyph are copied. ড় ঢ় য় come out decomposed (letter + nukta).
std::string proshika_to_unicode(std::string_view text);

// The same from the bytes themselves: proshika_to_unicode of the Windows-1252
// characters of `bytes`.
std::string proshika_bytes_to_unicode(std::string_view bytes);

}  // namespace varnel
