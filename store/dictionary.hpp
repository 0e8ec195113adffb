// The read-only word dictionary: an SQLite file with the tables `meta`,
// `words`, `more`, `suffixes` and `autocorrect`, and optionally
// `frequencies` and `loose_index`. It answers whether a Bengali word is
// known, which known words start with a prefix, which roman spellings have a
// built-in autocorrection, how common a word is, and what the file says about
// itself, and hands out the stored loose-typing word index.
//
// Only `open` and the `read_*` queries report errors; every other query
// swallows database errors and answers false, an empty list, 0 or no value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/result.hpp"
#include "store/sqlite.hpp"

namespace varnel {

// The sources of the table `frequencies`: bits of its column `sources`.
struct FrequencySource {
  int bit;
  std::string_view name;
};
inline constexpr FrequencySource kFrequencySources[] = {
    {1, "words"},          // the word lists (tables `words`, `more`): hunspell-bn
    {2, "unilex"},         // Unicode Unilex, Bengali web text
    {4, "opensubtitles"},  // FrequencyWords from OpenSubtitles 2018: conversation
};

struct DictionaryInfo {
  std::string license;                  // meta "license"; empty when absent
  std::optional<std::string> snapshot;  // meta "snapshot"
  std::int64_t words = 0;               // rows in `words` plus rows in `more`
  std::int64_t suffixes = 0;
  std::int64_t autocorrections = 0;
};

// One open dictionary file. Movable, never copied; used by one thread at a
// time. The connection is opened read-only and holds its shared lock for its
// whole life (exclusive locking mode): the file is a shipped, read-only
// resource, so holding the lock changes no answer, and SQLite then keeps its
// page cache between statements instead of locking and re-validating the file
// around each one. Every statement stays prepared, and the completions of
// short prefixes (those that read 400 rows) are kept once computed: with the
// lock held the file cannot change, so they stay exact.
class Dictionary {
 public:
  // Fails with SQLite's message when the file cannot be opened or read as a
  // database, and with "not a Varnel dictionary, version 1" when its meta
  // "format" is not "varnel-dictionary" or its "version" is not "1".
  static Result<Dictionary> open(std::string_view path);

  std::optional<std::string> meta(std::string_view key) const;

  // Asked of the file on every call.
  bool has_autocorrect() const;
  // Every (roman, phonetic) row in the order SQLite delivers them.
  std::vector<std::pair<std::string, std::string>> autocorrect() const;

  // Exact match in `words`, then in `more`.
  bool contains(std::string_view word) const;

  // At most `n` words starting with `prefix`: of the first 400 matches of
  // `words` in byte order, the shortest first (equal lengths keep byte
  // order); then, when that gives fewer than `n`, the same from `more`.
  std::vector<std::string> starting_with(std::string_view prefix, std::size_t n) const;

  // The length in bytes of the longest word in `words` and `more`: no word
  // is contained in or starts with a longer text. Read from the file on the
  // first call (a scan of the words) and kept.
  std::size_t longest_word_bytes() const;

  DictionaryInfo info() const;

  // `contains`, `starting_with` and `info` for a caller that must tell "no"
  // or "none" from "could not read" (`varnel dict`): they fail with SQLite's
  // message when a table they read is missing or damaged. Nothing is cached.
  Result<bool> read_contains(std::string_view word) const;
  Result<std::vector<std::string>> read_starting_with(std::string_view prefix, std::size_t n) const;
  Result<DictionaryInfo> read_info() const;

  bool has_more() const { return has_more_; }

  // The table `frequencies` exists (checked once at open). Its `count` is a
  // word's occurrences per 100 million tokens summed over the frequency
  // lists (0 for a word only the word lists have); `sources` is a mask of
  // kFrequencySources bits.
  bool has_frequencies() const { return has_frequencies_; }
  // The word's `count`; nothing when the word has no row, the table is
  // missing, or the value is not an integer.
  std::optional<std::int64_t> frequency(std::string_view word) const;
  // Every row in word (byte) order; rows with a non-text word or non-integer
  // values are skipped, and an error ends the scan.
  void for_each_frequency(const std::function<void(std::string_view word, std::int64_t count,
                                                   int sources)>& visit) const;
  // The loose-typing word index the builder stored (table `loose_index`, row
  // "trie"): hands `use` its size in bytes and a reader that copies `n`
  // bytes from `offset` on straight from the file into `into` (false when it
  // cannot), valid during the call. False, without calling `use`, when the
  // file has none.
  using BlobReader = std::function<bool(std::size_t offset, void* into, std::size_t n)>;
  bool read_loose_index(
      const std::function<void(std::size_t size, const BlobReader& read)>& use) const;
  // The stored spelling model (table `spelling`, row "model"), unchecked;
  // nothing when the file has none.
  std::optional<std::string> spelling_model() const;

 private:
  Dictionary(sqlite::Database db, bool has_more, bool has_frequencies)
      : db_(std::move(db)), has_more_(has_more), has_frequencies_(has_frequencies) {}

  // Completions that read a full 400 rows, by prefix: the slow keys of typing.
  struct Completion {
    std::size_t n;
    std::vector<std::string> words;
  };
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>{}(text);
    }
  };

  mutable sqlite::Database db_;  // its statement cache fills on use
  bool has_more_;
  bool has_frequencies_;
  mutable std::unordered_map<std::string, Completion, Hash, std::equal_to<>> completions_;
  mutable std::optional<std::size_t> longest_word_bytes_;
};

}  // namespace varnel
