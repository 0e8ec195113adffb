// A thin owner layer over the SQLite C interface: one owner per connection and
// per prepared statement, a per-connection cache of prepared statements keyed
// by their fixed text, and the database layer's error texts.
//
// Every statement text handed to this layer is a fixed text of the store;
// caller text only ever reaches SQL through the bind functions.
#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"

namespace varnel::sqlite {

struct ConnectionCloser {
  void operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }
};
struct StatementFinalizer {
  void operator()(sqlite3_stmt* statement) const noexcept { sqlite3_finalize(statement); }
};
struct BlobCloser {
  void operator()(sqlite3_blob* blob) const noexcept { sqlite3_blob_close(blob); }
};
using ConnectionPtr = std::unique_ptr<sqlite3, ConnectionCloser>;
using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// One open connection and the statements prepared on it. Movable, never
// copied; the statements are finalized before the connection closes.
class Database {
 public:
  // Opens `path` with exactly `flags` and extended result codes. A path that
  // SQLite cannot take (it holds a NUL byte) or a failed open gives SQLite's
  // own message.
  static Result<Database> open(std::string_view path, int flags);

  sqlite3* handle() const { return db_.get(); }

  // The statement for `sql`, prepared on first use and kept; nullptr when it
  // cannot be prepared. The statement comes back reset and unbound.
  sqlite3_stmt* prepared(std::string_view sql);

  // Runs a batch of statements; the error is SQLite's message.
  Status exec(const char* sql);

  // The message of the connection's most recent failure.
  std::string error_text() const;

  // True once a statement or batch on this connection failed because the
  // file is damaged (SQLITE_CORRUPT or SQLITE_NOTADB).
  bool damaged() const { return damaged_; }
  // Records the outcome `rc` of a call on this connection.
  void note(int rc) {
    const int primary = rc & 0xFF;
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) damaged_ = true;
  }

 private:
  explicit Database(ConnectionPtr db) : db_(std::move(db)) {}

  struct Cached {
    std::string sql;
    StatementPtr statement;
  };
  ConnectionPtr db_;
  std::vector<Cached> cache_;  // declared after db_, so destroyed first
  bool damaged_ = false;
};

// A cached statement in use for one query. Binds parameters, steps through
// rows and resets the statement when it goes out of scope, so no read
// transaction stays open between queries. Bound text is not copied: it must
// outlive the Query.
class Query {
 public:
  Query(Database& db, std::string_view sql) : db_(&db), statement_(db.prepared(sql)) {}
  ~Query();
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  // False when the statement could not be prepared.
  explicit operator bool() const { return statement_ != nullptr; }

  bool bind(int index, std::string_view text);
  bool bind(int index, std::int64_t value);

  // SQLITE_ROW, SQLITE_DONE or an error code (SQLITE_MISUSE when unprepared);
  // the connection notes a damaged file.
  int step();

  // Column `index` of the current row when it is stored as TEXT and is valid
  // UTF-8; nullopt otherwise. The view lives until the next step.
  std::optional<std::string_view> text(int index) const;
  // Column `index` when it is stored as INTEGER.
  std::optional<std::int64_t> integer(int index) const;
  // Column `index` when it is stored as a BLOB; lives until the next step.
  std::optional<std::string_view> blob(int index) const;

 private:
  Database* db_;
  sqlite3_stmt* statement_;
};

// One stored value opened for reading in place (SQLite's incremental I/O): a
// large value is copied straight into the caller's memory, piece by piece,
// with no copy of the whole value in between. Must be closed (destroyed)
// before its connection.
class Blob {
 public:
  // The value in `column` of row `rowid` of `table` (fixed texts of the
  // store); nothing when there is no such row or the value is not a BLOB or
  // TEXT.
  static std::optional<Blob> open(Database& db, const char* table, const char* column,
                                  std::int64_t rowid);

  std::size_t size() const;
  // Copies `n` bytes from `offset` on into `into`; false when they are not
  // all there or cannot be read.
  bool read(std::size_t offset, void* into, std::size_t n) const;

 private:
  explicit Blob(sqlite3_blob* blob) : blob_(blob) {}
  std::unique_ptr<sqlite3_blob, BlobCloser> blob_;
};

// Runs `sql` (no parameters) and reports whether it returned a row; false on
// any error.
bool has_row(Database& db, std::string_view sql);

// The single integer `sql` returns (a count); 0 on any error.
std::int64_t single_integer(Database& db, std::string_view sql);

}  // namespace varnel::sqlite
