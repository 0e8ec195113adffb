// Tidying of pasted Bengali text: invisible characters, spacing around
// punctuation, blank space at line ends.
#pragma once

#include <string>
#include <string_view>

namespace varnel {

// Drops soft hyphens, zero-width spaces, word joiners and byte-order marks;
// removes spaces before ।, ॥, !, ",", :, ; and ?; folds runs of spaces, tabs
// and no-break spaces into one space; keeps a zero-width (non-)joiner only
// between two characters that are not white space; trims every line and the
// whole text. Empty lines inside the text stay. Ill-formed UTF-8 is read as
// U+FFFD.
std::string clean(std::string_view text);

}  // namespace varnel
