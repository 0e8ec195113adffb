// The per-user database: the four editable lists, the words learned from
// commits (`learned`) and the statistics of word pairs (`pairs`), in one
// SQLite file in WAL mode that other processes may share.
//
// Errors are reported where a caller can act on them (opening, adding); every
// other operation swallows database errors and answers false, 0, an empty list
// or no value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"
#include "store/sqlite.hpp"
#include "store/user_list.hpp"

namespace varnel {

// One row of a user list.
struct Entry {
  std::string key;
  std::string value;
  std::int64_t added = 0;  // seconds since the Unix epoch
};

inline constexpr std::int64_t kLearnedCapacity = 50'000;
inline constexpr std::int64_t kPairsCapacity = 200'000;

// The store's clock: whole seconds since the Unix epoch, 0 before it.
std::int64_t now();

// The database path in `folder`: "user.sqlite". An older "user.db" (with its
// "-wal" and "-shm" companions) is renamed to that name when "user.sqlite"
// does not exist yet; if that rename fails the old path is returned.
std::filesystem::path user_db(const std::filesystem::path& folder);

// One open user database. Movable, never copied; used by one thread at a
// time. Every statement stays prepared on the connection.
class UserData {
 public:
  // Opens or creates the file (SQLite URI names accepted), switches it to WAL
  // mode and creates the six tables that are missing. Fails with SQLite's
  // message, also when the file can only be read.
  static Result<UserData> open(std::string_view path);
  // Opens an existing file for reading; creates nothing, runs no PRAGMA.
  static Result<UserData> open_read_only(std::string_view path);

  // Records one use of a committed word: 2 to 40 Bengali characters, not only
  // digits, while `learned` holds fewer than 50,000 words.
  bool learn(std::string_view word);
  std::int64_t learned_count() const;
  // The user's own words starting with `prefix` in key order, then learned
  // words most used first that are not already listed; at most `limit`.
  std::vector<std::string> words_starting_with(std::string_view prefix, std::size_t limit) const;

  // Editing the lists. `add` checks the entry, refuses with "full" when the
  // list holds 50,000 entries, and replaces an entry with the same key.
  Status add(List list, std::string_view key, std::string_view value);
  std::optional<std::string> get(List list, std::string_view key) const;
  bool remove(List list, std::string_view key);
  std::vector<Entry> all(List list) const;  // in key order
  std::int64_t count(List list) const;
  void clear(List list);

  std::vector<std::string> learned() const;  // most used first, ties in key order
  void forget_learned();                     // also forgets the word pairs

  bool learn_pair(std::string_view previous, std::string_view next);
  std::vector<std::string> next_words(std::string_view previous, std::int64_t limit) const;

  // The list as text, one entry a line after a header line; line feeds in
  // values are written as spaces.
  std::string export_list(List list) const;
  // Adds every entry line of `text` in one transaction. Comment lines ("#",
  // and "//" for Choices), blank lines and leading byte-order marks are
  // skipped. If the transaction cannot be committed it is rolled back and
  // every entry counts as rejected.
  ImportCounts import_list(List list, std::string_view text);

 private:
  explicit UserData(sqlite::Database db) : db_(std::move(db)) {}

  mutable sqlite::Database db_;  // its statement cache fills on use
};

}  // namespace varnel
