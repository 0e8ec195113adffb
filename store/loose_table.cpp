/*
 * Builds a loose trie from the word counts, serializes it, and stores the bytes as row "trie" of a
 * newly created table through the connection's statement cache.
 */
#include "store/loose_table.hpp"

#include "loose/index.hpp"

namespace varnel {

Status write_loose_index(sqlite::Database& db,
                         std::vector<std::pair<std::string, std::int64_t>> words) {
  const std::string bytes = loose::Index::build(std::move(words)).bytes();
  if (Status created = db.exec(kLooseIndexTable); !created) return created;
  sqlite3_stmt* insert = db.prepared("INSERT INTO loose_index (name, data) VALUES ('trie', ?1)");
  if (!insert) return fail(db.error_text());
  sqlite3_bind_blob64(insert, 1, bytes.data(), bytes.size(), SQLITE_STATIC);
  const int rc = sqlite3_step(insert);
  // Resetting and clearing hand the cached statement back unbound before `bytes`, which was bound
  // uncopied, goes away.
  sqlite3_reset(insert);
  sqlite3_clear_bindings(insert);
  if (rc != SQLITE_DONE) return fail(db.error_text());
  return success();
}

}  // namespace varnel
