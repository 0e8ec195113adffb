// The per-user database: the four editable lists, the words learned from
// commits (`learned`) and the statistics of word pairs (`pairs`), in one
// SQLite file in WAL mode that other processes may share.
//
// A store is marked with its own application id; a file that holds other
// tables is never written. Every change a user asks for (adding, removing,
// clearing, importing, learning through `learn_word`) reports its failure
// with SQLite's reason; the queries the typing path makes on every key
// (counts, prefix lookups, `learn`) swallow database errors and answer
// false, 0, an empty list or no value. Once SQLite has reported the file
// damaged, every change is refused with that reason. Values read from the
// file are not trusted: counts are kept within bounds and rows that are not
// text are left out and counted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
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

// The entries of a list as stored, and how many rows were left out because
// their key or value is not text an entry can hold (not text, not valid
// UTF-8, or with a NUL): only a damaged or hostile file has such rows.
struct Entries {
  std::vector<Entry> entries;
  std::int64_t unreadable = 0;
};

// A list as text (`export_list`), and the rows left out as in Entries.
struct ListText {
  std::string text;
  std::int64_t unreadable = 0;
};

inline constexpr std::int64_t kLearnedCapacity = static_cast<std::int64_t>(kListCapacity);
inline constexpr std::int64_t kPairsCapacity = 200'000;
// The most uses a learned word or pair counts. A stored count is read within
// 0 and this, and learning counts on from there: a damaged or hostile file
// can give no negative, wrapping or unbounded count.
inline constexpr std::int64_t kMaxUses = 1'000'000'000;

// The error of `UserData::open` for a file that is some other program's
// database (ErrorCode::Unsupported).
inline constexpr const char* kNotAStore =
    "not a Varnel user store (it holds other tables); it was left unchanged";

// The store's clock: whole seconds since the Unix epoch, 0 before it.
std::int64_t now();

// The database path in `folder`: "user.sqlite". An older "user.db" that is a
// Varnel store (as `open` tells, read without changing anything) is renamed
// to that name, with its "-wal" and "-shm" companions, when "user.sqlite"
// does not exist yet; if that rename fails the old path is returned. Any
// other "user.db" is another program's and stays as it is.
std::filesystem::path user_db(const std::filesystem::path& folder);
// The same path for a reader, which renames nothing: an older "user.db" that
// is a store where "user.sqlite" does not exist yet.
std::filesystem::path existing_user_db(const std::filesystem::path& folder);

// One open user database. Movable, never copied; used by one thread at a
// time. Every statement stays prepared on the connection.
class UserData {
 public:
  // Opens or creates the file (SQLite URI names accepted), switches it to WAL
  // mode, creates the six tables that are missing and marks the file as a
  // store. Fails with SQLite's message, also when the file can only be read,
  // and with kNotAStore when the file holds anything but a store's tables
  // (views included). Such a file is inspected read-only first and left
  // exactly as it was, its write-ahead log too (never checkpointed or
  // removed). A file without the mark whose tables are all a store's
  // (written before stores were marked) is a store. A "-wal" or "-shm" that
  // a reader left read-only is made writable again when this process owns
  // it; else the open fails saying which file is in the way.
  static Result<UserData> open(std::string_view path);
  // Opens an existing store for reading: writes nothing, creates nothing.
  // Fails as `open` does for a file that is not a store. A store this
  // process cannot write is read without making side files.
  static Result<UserData> open_read_only(std::string_view path);

  // Asks SQLite whether the whole file is sound (PRAGMA quick_check): a
  // damaged store fails with what SQLite found first. Reads every page.
  Status check_integrity() const;

  // Records one use of a committed word: 2 to 40 Bengali characters, not only
  // digits. A new word needs room: `learned` holds at most kLearnedCapacity
  // words, while a word already learned always counts its use. Fails with
  // ErrorCode::InvalidInput, ErrorCode::Full or ErrorCode::Database (SQLite's
  // message).
  Status learn_word(std::string_view word);
  // `learn_word` for the typing path: true when the use was recorded.
  bool learn(std::string_view word) { return learn_word(word).ok(); }
  std::int64_t learned_count() const;
  // How often each of `words` was learned and how often it followed
  // `previous` (0: never; no pairs are asked for when `previous` is empty),
  // one answer per word in order, in one query per kBatch words.
  struct History {
    std::int64_t uses = 0;
    std::int64_t pair_uses = 0;
  };
  static constexpr std::size_t kBatch = 16;
  std::vector<History> history_of(std::string_view previous,
                                  std::span<const std::string> words) const;
  // The user's own words starting with `prefix` in key order, then learned
  // words most used first that are not already listed; at most `limit`.
  std::vector<std::string> words_starting_with(std::string_view prefix, std::size_t limit) const;

  // Editing the lists. `add` checks the entry and replaces an entry with the
  // same key; a new key is refused with ErrorCode::Full when the list holds
  // kListCapacity entries, an entry `check` rejects with
  // ErrorCode::InvalidInput (the message is explain_rejection's). `remove`
  // fails with ErrorCode::NotFound when there is no such key. Database
  // failures give ErrorCode::Database and SQLite's message.
  Status add(List list, std::string_view key, std::string_view value);
  std::optional<std::string> get(List list, std::string_view key) const;
  Status remove(List list, std::string_view key);
  std::vector<Entry> all(List list) const;  // in key order
  std::int64_t count(List list) const;
  Status clear(List list);

  std::vector<std::string> learned() const;  // most used first, ties in key order
  Status forget_learned();                   // also forgets the word pairs, in one transaction

  // Records one use of the pair; a new pair needs room (200,000 pairs), an
  // existing one always counts.
  bool learn_pair(std::string_view previous, std::string_view next);
  std::vector<std::string> next_words(std::string_view previous, std::int64_t limit) const;

  // The reads above for a caller that must tell an empty answer from a failed
  // one (`varnel user`): SQLite's message when the database cannot be read.
  Result<std::optional<std::string>> read_value(List list, std::string_view key) const;
  Result<Entries> read_all(List list) const;
  Result<std::int64_t> read_count(List list) const;
  // The words leave out rows that are not text a word can be (not UTF-8, or
  // with a NUL), counted in `unreadable` when it is given.
  Result<std::vector<std::string>> read_learned(std::int64_t* unreadable = nullptr) const;
  Result<std::vector<std::string>> read_next_words(std::string_view previous, std::int64_t limit,
                                                   std::int64_t* unreadable = nullptr) const;

  // The list as text, one entry a line after a header line; line feeds in
  // values are written as spaces, rows no entry can be made of are left out
  // and counted. Fails with SQLite's message when the list cannot be read to
  // its end.
  Result<ListText> export_list(List list) const;
  // Adds every entry line of `text` in one transaction, which takes the write
  // lock before the first entry (waiting up to the busy timeout). Comment
  // lines ("#", and "//" for Choices), blank lines and leading byte-order
  // marks are skipped; lines that break the entry rules, and new keys beyond
  // the list's capacity, are counted as rejected with their reason. Any
  // database failure rolls the whole import back and gives SQLite's message:
  // the counts returned are exactly what was stored.
  Result<ImportCounts> import_list(List list, std::string_view text);

 private:
  explicit UserData(sqlite::Database db) : db_(std::move(db)) {}
  static Result<UserData> open_reading(std::string_view path);
  // Fails once SQLite has found the file damaged (any query, or `check_integrity`):
  // every change is refused from then on, so none builds on broken pages.
  Status writable() const;

  mutable sqlite::Database db_;  // its statement cache fills on use
};

}  // namespace varnel
