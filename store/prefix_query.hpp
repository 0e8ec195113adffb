// The range query shared by the dictionary and the user store: which keys
// start with a prefix. Under byte order every key that starts with the prefix
// lies in [prefix, prefix + U+10FFFF), so SQLite walks the key's index
// instead of scanning (keys whose next character is U+10FFFF itself fall
// outside the range).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/sqlite.hpp"

namespace varnel {

// The exclusive upper bound of the range of keys starting with `prefix`.
inline std::string prefix_upper_bound(std::string_view prefix) {
  std::string bound;
  bound.reserve(prefix.size() + 4);
  bound.append(prefix);
  bound.append("\xF4\x8F\xBF\xBF");
  return bound;
}

// Runs `sql` (one text column; ?1 lower bound, ?2 upper bound, ?3 limit) from
// the connection's statement cache and calls `visit(std::string_view)` for
// every row that reads as valid UTF-8 text, in the statement's order. An
// empty prefix runs nothing; a statement that cannot be prepared or bound
// visits nothing; an error while stepping ends the rows. Answers SQLITE_DONE
// when every row was read (or none was asked for), else SQLite's error code
// (the connection's message says why).
template <class Visit>
int prefix_scan(sqlite::Database& db, std::string_view sql, std::string_view prefix,
                std::int64_t limit, Visit&& visit) {
  if (prefix.empty()) return SQLITE_DONE;
  const std::string upper = prefix_upper_bound(prefix);
  sqlite::Query query(db, sql);
  if (!query || !query.bind(1, prefix) || !query.bind(2, upper) || !query.bind(3, limit)) {
    return SQLITE_ERROR;
  }
  int rc;
  while ((rc = query.step()) == SQLITE_ROW) {
    if (const auto text = query.text(0)) visit(*text);
  }
  return rc;
}

// The rows of `prefix_scan` as strings.
std::vector<std::string> prefix_query(sqlite::Database& db, std::string_view sql,
                                      std::string_view prefix, std::int64_t limit);

}  // namespace varnel
