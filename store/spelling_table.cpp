/*
 * Builds the spelling model from the word counts, serializes it, and stores it as row "model" of a
 * newly created `spelling` table.
 */
#include "store/spelling_table.hpp"

#include "spelling/model.hpp"

namespace varnel {

Status write_spelling_model(sqlite::Database& db,
                            const std::vector<std::pair<std::string, std::int64_t>>& words) {
  const std::string bytes = spelling::Model::build(words).bytes();
  // The CREATE has no IF NOT EXISTS, so a file that already holds the table fails here before
  // anything is inserted.
  if (Status created = db.exec(kSpellingTable); !created) return created;
  sqlite3_stmt* insert = db.prepared("INSERT INTO spelling (name, data) VALUES ('model', ?1)");
  if (!insert) return fail(db.error_text());
  sqlite3_bind_blob64(insert, 1, bytes.data(), bytes.size(), SQLITE_STATIC);
  const int rc = sqlite3_step(insert);
  sqlite3_reset(insert);
  sqlite3_clear_bindings(insert);
  if (rc != SQLITE_DONE) return fail(db.error_text());
  return success();
}

}  // namespace varnel
