// The Bijoy conversions work on a text piece by piece so that a long text never
// leaves the processor's caches. Pieces end after a space or line feed where
// no rule can reach across: every rule sees the same neighbours there as it
// would in the whole text. Exposed for tests, which use small pieces.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace varnel::bijoy {

inline constexpr std::size_t piece_bytes = std::size_t{1} << 16;

// Where the piece that starts at `from` ends: the first break at or after
// from + `size` bytes, or the end of the text. For Unicode to Bijoy a break is
// a space or line feed followed by a consonant letter; for Bijoy to Unicode,
// any space or line feed.
std::size_t unicode_piece_end(std::string_view text, std::size_t from, std::size_t size);
std::size_t bijoy_piece_end(std::string_view text, std::size_t from, std::size_t size);

std::string unicode_to_bijoy(std::string_view text, std::size_t piece_size);
std::string bijoy_to_unicode(std::string_view text, std::size_t piece_size);

}  // namespace varnel::bijoy
