// Small dictionary files for tests, written with SQLite directly.
#pragma once

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.hpp"

namespace varnel::testing {

struct DictionarySpec {
  std::vector<std::string> words = {};
  std::vector<std::string> more = {};
  std::vector<std::pair<std::string, std::string>> autocorrect = {};  // roman -> phonetic roman
};

// Writes a version-1 dictionary file at `path`.
inline void write_dictionary(const std::string& path, const DictionarySpec& spec) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db,
               "BEGIN;"
               "CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT) WITHOUT ROWID;"
               "INSERT INTO meta VALUES('format','varnel-dictionary'),('version','1');"
               "CREATE TABLE words(word TEXT PRIMARY KEY) WITHOUT ROWID;"
               "CREATE TABLE more(word TEXT PRIMARY KEY) WITHOUT ROWID;"
               "CREATE TABLE autocorrect(roman TEXT, phonetic TEXT);",
               nullptr, nullptr, nullptr);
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
  sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

}  // namespace varnel::testing
