// The words a user store file has learned, read straight from its table with
// SQLite (not through the store), in key order; none when it cannot be read.
#pragma once

#include <sqlite3.h>

#include <string>
#include <vector>

namespace varnel::testing {

inline std::vector<std::string> learned_words(const std::string& path) {
  std::vector<std::string> words;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key FROM learned ORDER BY key", -1, &st, nullptr) ==
        SQLITE_OK) {
      while (sqlite3_step(st) == SQLITE_ROW) {
        words.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
      }
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return words;
}

}  // namespace varnel::testing
