// Writing a dictionary file from text sources: a word list (one word a line,
// or a hunspell .dic file), an optional second-tier list, the curated
// autocorrect and suffix tables (roman TAB text, "#" comments), and word
// frequency lists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/result.hpp"

namespace varnel {

// One word-frequency list: a word, a tab or spaces, and a count per line;
// "#" comments, of which "# Corpus-Size: N" gives the number of tokens the
// counts were taken from (when the counts are scaled, as Unilex's are); a
// first line without a count is a header.
struct FrequencyList {
  std::string name;  // a name of kFrequencySources (dictionary.hpp): its bit
  std::string text;
};

// The longest word a word list may hold, in characters; the longest Bengali
// words are about 25.
inline constexpr std::size_t kMaxWordChars = 64;

// The largest count a frequency-list line may give (10^15: more than any
// corpus has tokens), and the most a list's counts may add up to (10^18,
// within 64 bits). A larger count is skipped and counted; a list past the
// total is refused.
inline constexpr std::int64_t kMaxFrequencyCount = 1'000'000'000'000'000;
inline constexpr std::int64_t kMaxFrequencyTokens = 1'000'000'000'000'000'000;

// Every word of the table `frequencies` with its count.
using WordCounts = std::vector<std::pair<std::string, std::int64_t>>;

// A table written from the word counts by an encoder the caller gives, so the
// store knows nothing of the formats: table `table` (name TEXT PRIMARY KEY,
// data BLOB NOT NULL) holding one row `row` whose data is encode(words).
struct DerivedTable {
  std::string table;
  std::string row;
  std::function<std::string(const WordCounts& words)> encode;
};

struct DictionarySources {
  std::string words;
  std::optional<std::string> more;
  std::optional<std::string> autocorrect;
  std::optional<std::string> suffixes;
  std::optional<std::string> license;
  std::optional<std::string> snapshot;
  // When any is given, the table `frequencies` is written (see build_dictionary).
  std::vector<FrequencyList> frequencies;
  // Written, in this order, after `frequencies` (and only with it).
  std::vector<DerivedTable> derived;
  // Fewest occurrences in a list for a form to count from that list.
  std::int64_t minimum_occurrences = 1;
};

// What one source gave: rows written and lines skipped, by reason.
struct SourceCounts {
  std::int64_t written = 0;
  std::int64_t not_utf8 = 0;    // ill-formed UTF-8
  std::int64_t malformed = 0;   // not Bengali text, or not a well-formed table row
  std::int64_t duplicates = 0;  // same word or roman key as an earlier line (or, in `more`,
                                // a word of the main list)
  std::int64_t too_long = 0;    // a word longer than kMaxWordChars
  std::int64_t skipped() const { return not_utf8 + malformed + duplicates + too_long; }
};

// What one frequency list gave.
struct FrequencyCounts {
  std::string name;
  std::int64_t forms = 0;          // lines with a word and a count
  std::int64_t tokens = 0;         // sum of all counts: the list's size
  std::int64_t words = 0;          // distinct words kept, after normalising
  std::int64_t not_utf8 = 0;       // ill-formed UTF-8
  std::int64_t not_word = 0;       // not a Bengali word (Latin, digits, punctuation, ...)
  std::int64_t malformed = 0;      // no count
  std::int64_t too_large = 0;      // a count above kMaxFrequencyCount
  std::int64_t below_minimum = 0;  // fewer occurrences than the minimum
  std::int64_t merged = 0;         // became the same word as an earlier form
};

struct BuildReport {
  SourceCounts words;
  SourceCounts more;
  SourceCounts autocorrect;
  SourceCounts suffixes;
  std::vector<FrequencyCounts> frequencies;  // in the order given
  std::int64_t frequency_rows = 0;           // rows of `frequencies`
};

// Called now and then while words are written: (lines done, lines in all).
using BuildProgress = std::function<void(std::int64_t done, std::int64_t total)>;

// Writes the dictionary into the file `out` (empty, or not there yet) and
// flushes it to the disk. A failed build may leave part of it there: a caller
// that replaces a file writes a temporary one and owns its removal. A word
// list that gives no word is refused before anything is written. Tables:
// meta ("format", "version", and "license"/"snapshot" when given), words, and
// more/autocorrect/suffixes when their source is given; all WITHOUT ROWID and
// keyed by their text. A word-list line is cut at the first "/", tab or space
// (hunspell flags and fields); a first line of digits is a hunspell count.
//
// With frequency lists, the table `frequencies` (word, count, sources) holds
// every word of the word lists and of the frequency lists in the spelling of
// word_form::normalize (frequency-list forms it rejects left out, word-list
// words it rejects kept as they are): `count`
// is the sum over the lists of the word's count per 100 million tokens of
// that list (a list's size is the sum of its counts), rounded and at least 1
// when a list has the word, 0 when none does; `sources` is the bit mask of
// the sources that have it (kFrequencySources). Meta rows "frequency.*"
// describe the lists. `words` and `more` are as without frequency lists.
// Fails on a frequency list whose name is unknown or given twice, or whose
// counts add up to more than kMaxFrequencyTokens.
Result<BuildReport> build_dictionary(const DictionarySources& sources, const std::string& out,
                                     const BuildProgress& progress = {});

}  // namespace varnel
