#include "store/user_data.hpp"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <system_error>

#include "common/utf8.hpp"
#include "store/prefix_query.hpp"
#include "store/text_rules.hpp"

namespace varnel {
namespace {

constexpr const char* kSchema =
    "PRAGMA journal_mode = WAL; PRAGMA busy_timeout = 2000;"
    "CREATE TABLE IF NOT EXISTS words (key TEXT PRIMARY KEY, value TEXT NOT NULL DEFAULT '', "
    "added INTEGER NOT NULL) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS autocorrect (key TEXT PRIMARY KEY, value TEXT NOT NULL, "
    "added INTEGER NOT NULL) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS shortcuts (key TEXT PRIMARY KEY, value TEXT NOT NULL, "
    "added INTEGER NOT NULL) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS choices (key TEXT PRIMARY KEY, value TEXT NOT NULL, "
    "added INTEGER NOT NULL) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS learned (key TEXT PRIMARY KEY, uses INTEGER NOT NULL, "
    "last INTEGER NOT NULL) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS pairs (prev TEXT NOT NULL, next TEXT NOT NULL, "
    "uses INTEGER NOT NULL, last INTEGER NOT NULL, PRIMARY KEY (prev, next)) WITHOUT ROWID;";

constexpr std::string_view kLearn =
    "INSERT INTO learned (key, uses, last) VALUES (?1, 1, ?2) "
    "ON CONFLICT(key) DO UPDATE SET uses = uses + 1, last = ?2";
constexpr std::string_view kLearnedCount = "SELECT count(*) FROM learned";
constexpr std::string_view kRangeWords =
    "SELECT key FROM words WHERE key >= ?1 AND key < ?2 ORDER BY key LIMIT ?3";
constexpr std::string_view kRangeLearned =
    "SELECT key FROM learned WHERE key >= ?1 AND key < ?2 ORDER BY uses DESC, key LIMIT ?3";

constexpr int kBusyTimeoutMs = 2000;
constexpr int kReadOnlyBusyTimeoutMs = 200;

// The first read of the file: a file that is not a database (or cannot be
// read) fails here with SQLite's own message.
Status read_catalogue(sqlite::Database& db) {
  sqlite::Query query(db, "SELECT 1 FROM sqlite_master LIMIT 1");
  const int rc = query.step();
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return fail(db.error_text());
  return success();
}

}  // namespace

std::int64_t now() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since).count();
  return seconds < 0 ? 0 : static_cast<std::int64_t>(seconds);
}

std::filesystem::path user_db(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  const fs::path current = folder / "user.sqlite";
  const fs::path old = folder / "user.db";
  std::error_code ec;
  if (fs::exists(current, ec)) return current;
  if (!fs::exists(old, ec)) return current;
  fs::rename(old, current, ec);
  if (ec) return old;
  for (const char* suffix : {"-wal", "-shm"}) {
    fs::rename(folder / (std::string("user.db") + suffix),
               folder / (std::string("user.sqlite") + suffix), ec);
  }
  return current;
}

Result<UserData> UserData::open(std::string_view path) {
  auto opened = sqlite::Database::open(
      path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX);
  if (!opened) return fail(opened.error());
  sqlite::Database db = std::move(opened).value();
  // SQLite falls back to reading when the file cannot be written; the store
  // must be writable, so say so now instead of failing every write later.
  if (sqlite3_db_readonly(db.handle(), "main") == 1) return fail(sqlite3_errstr(SQLITE_READONLY));
  // Wait for another process that is creating or checkpointing the file
  // already while the schema batch switches the journal mode.
  sqlite3_busy_timeout(db.handle(), kBusyTimeoutMs);
  if (auto status = db.exec(kSchema); !status) return fail(status.error());
  // In WAL mode a commit then writes the log without waiting for the disk:
  // the file stays consistent after a crash, a learned word costs no fsync on
  // the key that ends it, and a process that learns continuously no longer
  // holds the write lock long enough to starve another past its busy timeout.
  if (auto status = db.exec("PRAGMA synchronous = NORMAL"); !status) {
    return fail(status.error());
  }
  return UserData(std::move(db));
}

Result<UserData> UserData::open_read_only(std::string_view path) {
  auto opened = sqlite::Database::open(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX);
  if (!opened) return fail(opened.error());
  sqlite::Database db = std::move(opened).value();
  sqlite3_busy_timeout(db.handle(), kReadOnlyBusyTimeoutMs);
  if (auto status = read_catalogue(db); !status) return fail(status.error());
  return UserData(std::move(db));
}

bool UserData::learn(std::string_view word) {
  const auto chars = utf8::decode_strict(word);
  if (!chars || chars->size() < 2 || chars->size() > 40) return false;
  bool letter = false;
  for (const char32_t c : *chars) {
    if (!store_text::is_bengali(c)) return false;
    letter = letter || !store_text::is_bengali_digit(c);
  }
  if (!letter) return false;
  if (learned_count() >= kLearnedCapacity) return false;
  sqlite::Query query(db_, kLearn);
  return query && query.bind(1, word) && query.bind(2, now()) && query.step() == SQLITE_DONE;
}

std::int64_t UserData::learned_count() const { return sqlite::single_integer(db_, kLearnedCount); }

std::vector<std::string> UserData::words_starting_with(std::string_view prefix,
                                                       std::size_t limit) const {
  const auto sql_limit =
      static_cast<std::int64_t>(std::min<std::size_t>(limit, static_cast<std::size_t>(INT64_MAX)));
  std::vector<std::string> words = prefix_query(db_, kRangeWords, prefix, sql_limit);
  const std::size_t own = words.size();
  prefix_scan(db_, kRangeLearned, prefix, sql_limit, [&](std::string_view word) {
    if (words.size() >= limit) return;
    for (std::size_t i = 0; i < own; ++i) {
      if (words[i] == word) return;
    }
    words.emplace_back(word);
  });
  return words;
}

}  // namespace varnel
