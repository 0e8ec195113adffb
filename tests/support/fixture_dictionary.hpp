// Small dictionary files for tests, written with SQLite directly.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "loose/index.hpp"
#include "support/temp_dir.hpp"

namespace varnel::testing {

// `words` and `more` fill the tables of the same names, with duplicates dropped by `INSERT OR
// IGNORE`. `autocorrect` rows are all kept, since that table has no key.
struct DictionarySpec {
  std::vector<std::string> words = {};
  std::vector<std::string> more = {};
  std::vector<std::pair<std::string, std::string>> autocorrect = {};  // roman -> phonetic roman
  // When given: the table `frequencies` and the loose-typing index of these words.
  std::vector<std::pair<std::string, std::int64_t>> frequencies = {};
};

// Writes a version-1 dictionary file at `path`.
inline void write_dictionary(const std::string& path, const DictionarySpec& spec) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  // Everything from this BEGIN up to the COMMIT at the end runs as one transaction, so all the
  // inserts are written together.
  sqlite3_exec(db,
               "BEGIN;"
               "CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT) WITHOUT ROWID;"
               "INSERT INTO meta VALUES('format','varnel-dictionary'),('version','1');"
               "CREATE TABLE words(word TEXT PRIMARY KEY) WITHOUT ROWID;"
               "CREATE TABLE more(word TEXT PRIMARY KEY) WITHOUT ROWID;"
               "CREATE TABLE autocorrect(roman TEXT, phonetic TEXT);",
               nullptr, nullptr, nullptr);
  // Prepares, binds one or two text parameters, runs once and finalizes. `SQLITE_TRANSIENT` makes
  // SQLite copy the text, so the bound strings need not outlive the call. Passing null for `b`
  // leaves ?2 unbound, so it is used only with one-parameter statements.
  const auto insert = [db](const char* sql, const std::string& a, const std::string* b) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    sqlite3_bind_text(st, 1, a.c_str(), -1, SQLITE_TRANSIENT);
    if (b != nullptr) sqlite3_bind_text(st, 2, b->c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(st);
    sqlite3_finalize(st);
  };
  for (const auto& w : spec.words) insert("INSERT OR IGNORE INTO words VALUES(?1)", w, nullptr);
  for (const auto& w : spec.more) insert("INSERT OR IGNORE INTO more VALUES(?1)", w, nullptr);
  for (const auto& [roman, target] : spec.autocorrect) {
    insert("INSERT INTO autocorrect VALUES(?1, ?2)", roman, &target);
  }
  // With no frequencies given, neither the frequencies table nor the loose_index table is created.
  if (!spec.frequencies.empty()) {
    sqlite3_exec(db,
                 "CREATE TABLE frequencies(word TEXT PRIMARY KEY, count INTEGER NOT NULL, "
                 "sources INTEGER NOT NULL) WITHOUT ROWID;"
                 "CREATE TABLE loose_index(name TEXT PRIMARY KEY, data BLOB NOT NULL);",
                 nullptr, nullptr, nullptr);
    for (const auto& [word, count] : spec.frequencies) {
      sqlite3_stmt* st = nullptr;
      // The `sources` column is fixed at 2 for every fixture row, and repeated words keep their
      // first count.
      sqlite3_prepare_v2(db, "INSERT OR IGNORE INTO frequencies VALUES(?1, ?2, 2)", -1, &st,
                         nullptr);
      sqlite3_bind_text(st, 1, word.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(st, 2, count);
      sqlite3_step(st);
      sqlite3_finalize(st);
    }
    // The loose-typing index is built from the same word/count pairs and stored whole as one BLOB
    // row named 'trie'. `bind_blob64` takes the byte count as a 64-bit length.
    const std::string bytes = loose::Index::build(spec.frequencies).bytes();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO loose_index VALUES('trie', ?1)", -1, &st, nullptr);
    sqlite3_bind_blob64(st, 1, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
    sqlite3_step(st);
    sqlite3_finalize(st);
  }
  // Commits every table and row created above, then closes the file so tests can open it
  // themselves.
  sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

}  // namespace varnel::testing
