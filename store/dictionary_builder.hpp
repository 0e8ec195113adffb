// Writing a dictionary file from text sources: a word list (one word a line,
// or a hunspell .dic file), an optional second-tier list, and the curated
// autocorrect and suffix tables (roman TAB text, "#" comments).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.hpp"

namespace varnel {

struct DictionarySources {
  std::string words;
  std::optional<std::string> more;
  std::optional<std::string> autocorrect;
  std::optional<std::string> suffixes;
  std::optional<std::string> license;
  std::optional<std::string> snapshot;
};

// What one source gave: rows written and lines skipped, by reason.
struct SourceCounts {
  std::int64_t written = 0;
  std::int64_t not_utf8 = 0;    // ill-formed UTF-8
  std::int64_t malformed = 0;   // not Bengali text, or not a well-formed table row
  std::int64_t duplicates = 0;  // same word or roman key as an earlier line
  std::int64_t skipped() const { return not_utf8 + malformed + duplicates; }
};

struct BuildReport {
  SourceCounts words;
  SourceCounts more;
  SourceCounts autocorrect;
  SourceCounts suffixes;
};

// Called now and then while words are written: (lines done, lines in all).
using BuildProgress = std::function<void(std::int64_t done, std::int64_t total)>;

// Writes the dictionary to a temporary file beside `out` and renames it into
// place, so a failed build never leaves a partial file at `out`. Tables:
// meta ("format", "version", and "license"/"snapshot" when given), words, and
// more/autocorrect/suffixes when their source is given; all WITHOUT ROWID and
// keyed by their text. A word-list line is cut at the first "/", tab or space
// (hunspell flags and fields); a first line of digits is a hunspell count.
Result<BuildReport> build_dictionary(const DictionarySources& sources, const std::string& out,
                                     const BuildProgress& progress = {});

}  // namespace varnel
