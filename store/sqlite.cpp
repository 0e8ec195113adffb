/*
 * Owns SQLite connections, statements and blob handles. Database opens a connection and caches one
 * prepared statement per distinct text, and Query borrows a cached statement for one use and
 * resets it when destroyed. Each step or batch result goes through note, so the connection
 * remembers a damaged file. has_row and single_integer are one-step Queries.
 */
#include "store/sqlite.hpp"

#include <climits>

#include "common/utf8.hpp"

namespace varnel::sqlite {

Result<Database> Database::open(std::string_view path, int flags) {
  // sqlite3_open_v2 reads a NUL-terminated name, so a path with a NUL inside would be cut short;
  // such a path fails with the CANTOPEN text instead.
  if (path.find('\0') != std::string_view::npos) return fail(sqlite3_errstr(SQLITE_CANTOPEN));
  const std::string name(path);
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
  // The handle is owned before rc is checked because SQLite can return a handle even on failure;
  // that handle is then closed and its message used.
  ConnectionPtr db(raw);
  if (rc != SQLITE_OK) {
    return fail(db ? std::string(sqlite3_errmsg(db.get())) : std::string(sqlite3_errstr(rc)));
  }
  // Extended codes are why note masks with 0xFF before comparing.
  sqlite3_extended_result_codes(db.get(), 1);
  return Database(std::move(db));
}

sqlite3_stmt* Database::prepared(std::string_view sql) {
  for (auto& cached : cache_) {
    if (cached.sql == sql) return cached.statement.get();
  }
  if (sql.size() > INT_MAX) return nullptr;
  sqlite3_stmt* raw = nullptr;
  const int rc = sqlite3_prepare_v3(db_.get(), sql.data(), static_cast<int>(sql.size()),
                                    SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
  StatementPtr statement(raw);
  note(rc);
  // A text holding no statement, only spaces or comments, prepares to null with SQLITE_OK and is
  // not cached.
  if (rc != SQLITE_OK || !statement) return nullptr;
  cache_.push_back(Cached{std::string(sql), std::move(statement)});
  return cache_.back().statement.get();
}

Status Database::exec(const char* sql) {
  const int rc = sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr);
  note(rc);
  if (rc != SQLITE_OK) return fail(error_text());
  return success();
}

std::string Database::error_text() const { return sqlite3_errmsg(db_.get()); }

Query::~Query() {
  if (statement_) {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
}

bool Query::bind(int index, std::string_view text) {
  return statement_ && sqlite3_bind_text64(statement_, index, text.data(), text.size(),
                                           SQLITE_STATIC, SQLITE_UTF8) == SQLITE_OK;
}

bool Query::bind(int index, std::int64_t value) {
  return statement_ && sqlite3_bind_int64(statement_, index, value) == SQLITE_OK;
}

int Query::step() {
  if (!statement_) return SQLITE_MISUSE;
  const int rc = sqlite3_step(statement_);
  db_->note(rc);
  return rc;
}

std::optional<std::string_view> Query::text(int index) const {
  // The type is checked first because sqlite3_column_text would convert an INTEGER, FLOAT or BLOB
  // value into text.
  if (sqlite3_column_type(statement_, index) != SQLITE_TEXT) return std::nullopt;
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, index));
  if (!bytes) return std::nullopt;
  const std::string_view value(bytes,
                               static_cast<std::size_t>(sqlite3_column_bytes(statement_, index)));
  if (!utf8::valid(value)) return std::nullopt;
  return value;
}

std::optional<std::string_view> Query::blob(int index) const {
  if (sqlite3_column_type(statement_, index) != SQLITE_BLOB) return std::nullopt;
  const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement_, index));
  const auto size = static_cast<std::size_t>(sqlite3_column_bytes(statement_, index));
  // A zero-length BLOB comes back as a null pointer, read here as an empty view.
  return std::string_view(bytes ? bytes : "", size);
}

std::optional<std::int64_t> Query::integer(int index) const {
  if (sqlite3_column_type(statement_, index) != SQLITE_INTEGER) return std::nullopt;
  return sqlite3_column_int64(statement_, index);
}

bool has_row(Database& db, std::string_view sql) {
  Query query(db, sql);
  return query && query.step() == SQLITE_ROW;
}

std::int64_t single_integer(Database& db, std::string_view sql) {
  Query query(db, sql);
  if (!query || query.step() != SQLITE_ROW) return 0;
  // A NULL or non-integer result also reads as 0.
  return query.integer(0).value_or(0);
}

std::optional<Blob> Blob::open(Database& db, const char* table, const char* column,
                               std::int64_t rowid) {
  sqlite3_blob* raw = nullptr;
  const int rc = sqlite3_blob_open(db.handle(), "main", table, column, rowid, 0, &raw);
  Blob blob(raw);
  // The handle is wrapped first so one returned along with an error is still closed; the 0 flag
  // opens the value for reading only.
  if (rc != SQLITE_OK || !raw) return std::nullopt;
  return blob;
}

std::size_t Blob::size() const { return static_cast<std::size_t>(sqlite3_blob_bytes(blob_.get())); }

bool Blob::read(std::size_t offset, void* into, std::size_t n) const {
  const std::size_t size = this->size();
  // Comparing n with size - offset cannot overflow, as offset + n could; asking for 1 byte at
  // offset 10 of a 10-byte value is refused.
  if (offset > size || n > size - offset) return false;
  // Within the value's size, so both fit SQLite's int.
  return sqlite3_blob_read(blob_.get(), into, static_cast<int>(n), static_cast<int>(offset)) ==
         SQLITE_OK;
}

}  // namespace varnel::sqlite
