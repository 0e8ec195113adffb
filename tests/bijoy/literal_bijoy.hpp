// The Bijoy conversions written step by step as the rewriting rules read: each
// rule that rewrites every occurrence of a sequence searches again from the
// start of the text after each rewrite. Quadratic, kept as the reference that
// the library's linear conversions must match exactly.
#pragma once

#include <string>
#include <string_view>

namespace varnel::literal {

// `hasant_ends_cluster` false gives the rules before the visible hasant
// (্ + ZWNJ) was made to end a cluster for the pre-base signs.
std::u32string unicode_to_bijoy(std::u32string text, bool hasant_ends_cluster = true);
std::u32string bijoy_to_unicode(std::u32string_view text);

std::string unicode_to_bijoy(std::string_view text, bool hasant_ends_cluster = true);
std::string bijoy_to_unicode(std::string_view text);

}  // namespace varnel::literal
