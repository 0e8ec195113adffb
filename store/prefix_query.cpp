/*
 * Collects prefix_scan's rows into owned strings, because each view it passes lasts only until the
 * next step.
 */
#include "store/prefix_query.hpp"

namespace varnel {

std::vector<std::string> prefix_query(sqlite::Database& db, std::string_view sql,
                                      std::string_view prefix, std::int64_t limit) {
  std::vector<std::string> rows;
  prefix_scan(db, sql, prefix, limit, [&](std::string_view row) { rows.emplace_back(row); });
  return rows;
}

}  // namespace varnel
