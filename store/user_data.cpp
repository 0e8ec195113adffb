#include "store/user_data.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <utility>
#include <vector>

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

// One more use counts from a stored value within kMaxUses; anything else a
// damaged or hostile file holds (below 1, not an integer) counts as none.
static_assert(kMaxUses == 1'000'000'000);
constexpr std::string_view kLearn =
    "INSERT INTO learned (key, uses, last) VALUES (?1, 1, ?2) ON CONFLICT(key) DO UPDATE SET "
    "uses = CASE WHEN typeof(uses) = 'integer' AND uses > 0 THEN min(uses, 999999999) + 1 "
    "ELSE 1 END, last = ?2";
constexpr std::string_view kLearnAgain =
    "UPDATE learned SET uses = CASE WHEN typeof(uses) = 'integer' AND uses > 0 THEN "
    "min(uses, 999999999) + 1 ELSE 1 END, last = ?2 WHERE key = ?1";
constexpr std::string_view kLearnedCount = "SELECT count(*) FROM learned";
constexpr std::string_view kRangeWords =
    "SELECT key FROM words WHERE key >= ?1 AND key < ?2 ORDER BY key LIMIT ?3";
constexpr std::string_view kRangeLearned =
    "SELECT key FROM learned WHERE key >= ?1 AND key < ?2 ORDER BY uses DESC, key LIMIT ?3";

constexpr int kBusyTimeoutMs = 2000;
constexpr int kReadOnlyBusyTimeoutMs = 200;

// PRAGMA application_id of every store this code creates ("VRNU").
constexpr std::int64_t kApplicationId = 0x56524E55;
constexpr const char* kMark = "PRAGMA application_id = 1448234581";
static_assert(kApplicationId == 1448234581);

// Everything in the schema but the indexes SQLite makes itself for a
// table's keys (a store's tables are checked by their columns).
constexpr std::string_view kSchemaObjects =
    "SELECT type, name FROM sqlite_master "
    "WHERE NOT (type = 'index' AND substr(name, 1, 17) = 'sqlite_autoindex_')";
constexpr std::string_view kColumns = "SELECT name FROM pragma_table_info(?1) ORDER BY cid";

// The tables of a store and their columns, as the schema above creates them.
constexpr std::pair<std::string_view, std::string_view> kStoreTables[] = {
    {"words", "key value added"},     {"autocorrect", "key value added"},
    {"shortcuts", "key value added"}, {"choices", "key value added"},
    {"learned", "key uses last"},     {"pairs", "prev next uses last"},
};

enum class Kind { Empty, Marked, Store, Foreign };

// What the file holds, read without writing: a marked store, an empty file
// (no schema at all), an unmarked file whose schema is only a store's tables
// (a store from before the mark), or anything else. A file that is not a database (or cannot be
// read) fails with SQLite's own message.
Result<Kind> inspect(sqlite::Database& db) {
  sqlite::Query id(db, "PRAGMA application_id");
  const int rc = id.step();
  if (rc != SQLITE_ROW) return fail(db.error_text());
  const std::int64_t application_id = id.integer(0).value_or(0);
  if (application_id == kApplicationId) return Kind::Marked;
  if (application_id != 0) return Kind::Foreign;

  std::vector<std::string> tables;
  {
    // Only tables: a view, trigger or index of its own is no part of a store.
    sqlite::Query query(db, kSchemaObjects);
    int step;
    while ((step = query.step()) == SQLITE_ROW) {
      if (query.text(0) != "table") return Kind::Foreign;
      tables.emplace_back(query.text(1).value_or(""));
    }
    if (step != SQLITE_DONE) return fail(db.error_text());
  }
  if (tables.empty()) return Kind::Empty;
  for (const std::string& table : tables) {
    const auto* known = std::find_if(std::begin(kStoreTables), std::end(kStoreTables),
                                     [&](const auto& t) { return t.first == table; });
    if (known == std::end(kStoreTables)) return Kind::Foreign;
    std::string columns;
    sqlite::Query query(db, kColumns);
    if (!query.bind(1, table)) return fail(db.error_text());
    int step;
    while ((step = query.step()) == SQLITE_ROW) {
      if (!columns.empty()) columns += ' ';
      columns += query.text(0).value_or("");
    }
    if (step != SQLITE_DONE) return fail(db.error_text());
    if (columns != known->second) return Kind::Foreign;
  }
  return Kind::Store;
}

// A file name, not an SQLite URI nor an in-memory database.
bool plain_path(std::string_view path) {
  return !path.empty() && !path.starts_with("file:") && path != ":memory:";
}

// `path` as an SQLite URI that reads the file as it is: no lock, no "-wal"
// or "-shm" beside it, and the file's log (if any) unread.
std::string immutable_uri(std::string_view path) {
  std::string uri = "file:";
  for (const char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      static constexpr char kHex[] = "0123456789ABCDEF";
      const auto byte = static_cast<unsigned char>(c);
      uri += '%';
      uri += kHex[byte >> 4];
      uri += kHex[byte & 15];
    } else {
      uri += c;
    }
  }
  return uri + "?immutable=1";
}

// Whether the write-ahead log beside the file holds changes: without them
// the file alone is the whole database.
bool log_has_changes(const std::string& path) {
  struct stat log {};
  return ::stat((path + "-wal").c_str(), &log) == 0 && log.st_size > 0;
}

// What the existing file is, read without changing anything: the log, when
// it holds changes, through a read-only connection (which never checkpoints
// or removes it); else the file as it is, which makes no side files.
Result<Kind> inspect_file(const std::string& path) {
  auto opened =
      sqlite::Database::open(log_has_changes(path) ? path : immutable_uri(path),
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX);
  if (!opened) return fail(ErrorCode::Database, opened.error());
  sqlite3_busy_timeout(opened->handle(), kReadOnlyBusyTimeoutMs);
  return inspect(*opened);
}

bool is_store_file(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  const auto kind = inspect_file(path.string());
  return kind && (*kind == Kind::Marked || *kind == Kind::Store);
}

// A connection that could only read a store in WAL mode made its "-wal" and
// "-shm" as SQLite does, with the store's permissions of the time: read-only,
// they keep every writer out once the store is writable again. Their owner
// makes them writable as the store now is; one that stays read-only is the
// reason the store cannot be written.
Status writable_side_files(const std::string& path) {
  struct stat store {};
  if (::stat(path.c_str(), &store) != 0 || ::access(path.c_str(), W_OK) != 0) return success();
  for (const char* suffix : {"-wal", "-shm"}) {
    const std::string side = path + suffix;
    struct stat st {};
    if (::lstat(side.c_str(), &st) != 0 || ::access(side.c_str(), W_OK) == 0) continue;
    const int denied = errno;
    if (S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        ::chmod(side.c_str(), store.st_mode & 0777) == 0 && ::access(side.c_str(), W_OK) == 0) {
      continue;
    }
    return fail(ErrorCode::Io, "cannot write " + side + " (" + std::strerror(denied) +
                                   "), which another program or user left beside the store; "
                                   "remove it while nothing has the store open");
  }
  return success();
}

// The reason a write to a damaged store is refused.
constexpr const char* kDamaged =
    "the user store is damaged (SQLite finds it malformed); nothing more is written to it";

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
  // Only a Varnel store takes the new name; another program's "user.db"
  // stays as it is.
  if (!is_store_file(old)) return current;
  fs::rename(old, current, ec);
  if (ec) return old;
  for (const char* suffix : {"-wal", "-shm"}) {
    fs::rename(folder / (std::string("user.db") + suffix),
               folder / (std::string("user.sqlite") + suffix), ec);
  }
  return current;
}

std::filesystem::path existing_user_db(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  const fs::path current = folder / "user.sqlite";
  const fs::path old = folder / "user.db";
  std::error_code ec;
  if (fs::exists(current, ec) || !is_store_file(old)) return current;
  return old;
}

Result<UserData> UserData::open(std::string_view path) {
  if (plain_path(path)) {
    const std::string file(path);
    // Another program's file is refused before a connection that may write
    // touches it; a file that cannot be inspected so is left to the checks
    // below, which say why.
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec) && std::filesystem::file_size(file, ec) > 0) {
      const auto kind = inspect_file(file);
      if (kind && *kind == Kind::Foreign) return fail(ErrorCode::Unsupported, kNotAStore);
    }
    if (auto side = writable_side_files(file); !side) return side.failure();
  }
  auto opened = sqlite::Database::open(
      path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX);
  if (!opened) return fail(ErrorCode::Database, opened.error());
  sqlite::Database db = std::move(opened).value();
  // SQLite falls back to reading when the file cannot be written; the store
  // must be writable, so say so now instead of failing every write later.
  if (sqlite3_db_readonly(db.handle(), "main") == 1) {
    return fail(ErrorCode::Database, sqlite3_errstr(SQLITE_READONLY));
  }
  // Until the file is known to be a store, closing this connection must not
  // checkpoint another program's log into its file and remove the log.
  sqlite3_db_config(db.handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  // Wait for another process that is creating or checkpointing the file
  // already while the schema batch switches the journal mode.
  sqlite3_busy_timeout(db.handle(), kBusyTimeoutMs);
  // Nothing is written before the file is known to be a store (or empty):
  // the journal mode alone would make another program's file unreadable to
  // a reader that cannot write.
  const auto kind = inspect(db);
  if (!kind) return fail(ErrorCode::Database, kind.error());
  if (*kind == Kind::Foreign) return fail(ErrorCode::Unsupported, kNotAStore);
  sqlite3_db_config(db.handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  if (auto status = db.exec(kSchema); !status) return fail(ErrorCode::Database, status.error());
  // The mark only saves the next open from reading the tables: a store that
  // cannot be marked now (another writer holds the lock past the timeout) is
  // still recognised by its tables.
  if (*kind != Kind::Marked) (void)db.exec(kMark);
  // In WAL mode a commit then writes the log without waiting for the disk:
  // the file stays consistent after a crash, a learned word costs no fsync on
  // the key that ends it, and a process that learns continuously no longer
  // holds the write lock long enough to starve another past its busy timeout.
  if (auto status = db.exec("PRAGMA synchronous = NORMAL"); !status) {
    return fail(ErrorCode::Database, status.error());
  }
  return UserData(std::move(db));
}

Result<UserData> UserData::open_reading(std::string_view path) {
  auto opened =
      sqlite::Database::open(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX);
  if (!opened) return fail(ErrorCode::Database, opened.error());
  sqlite::Database db = std::move(opened).value();
  sqlite3_busy_timeout(db.handle(), kReadOnlyBusyTimeoutMs);
  const auto kind = inspect(db);
  if (!kind) return fail(ErrorCode::Database, kind.error());
  if (*kind == Kind::Foreign) return fail(ErrorCode::Unsupported, kNotAStore);
  return UserData(std::move(db));
}

Result<UserData> UserData::open_read_only(std::string_view path) {
  if (plain_path(path)) {
    const std::string file(path);
    // A store this process cannot write is read as it is when its log holds
    // nothing: a read-only connection would leave a "-wal" and "-shm" as
    // read-only as the store, which keep every writer out once the store is
    // writable again.
    if (::access(file.c_str(), F_OK) == 0 && ::access(file.c_str(), W_OK) != 0 &&
        !log_has_changes(file)) {
      return open_reading(immutable_uri(file));
    }
  }
  auto opened = open_reading(path);
  if (opened || opened.code() == ErrorCode::Unsupported || !plain_path(path)) return opened;
  // A store in WAL mode needs its "-shm" file, which a read-only folder
  // cannot hold; nothing can write the store there, so read it as it is.
  if (auto again = open_reading(immutable_uri(path))) return again;
  return opened;
}

Status UserData::check_integrity() const {
  sqlite::Query query(db_, "PRAGMA quick_check(1)");
  const int rc = query.step();
  if (rc != SQLITE_ROW) return fail(ErrorCode::Database, db_.error_text());
  const std::string first(query.text(0).value_or(""));
  if (first == "ok") return success();
  db_.note(SQLITE_CORRUPT);
  return fail(ErrorCode::Database, kDamaged + std::string(": ") + first);
}

Status UserData::writable() const {
  if (db_.damaged()) return fail(ErrorCode::Database, kDamaged);
  return success();
}

Status UserData::learn_word(std::string_view word) {
  const auto not_a_word = [] {
    return fail(ErrorCode::InvalidInput, "a word is 2 to 40 Bengali characters, not only digits");
  };
  const auto chars = utf8::decode_strict(word);
  if (!chars || chars->size() < 2 || chars->size() > 40) return not_a_word();
  bool letter = false;
  for (const char32_t c : *chars) {
    if (!store_text::is_bengali(c)) return not_a_word();
    letter = letter || !store_text::is_bengali_digit(c);
  }
  if (!letter) return not_a_word();
  const std::int64_t at = now();
  const bool full = learned_count() >= kLearnedCapacity;
  if (auto ok = writable(); !ok) return ok;
  // A full list still counts the uses of the words it holds.
  if (full) {
    sqlite::Query update(db_, kLearnAgain);
    if (!update || !update.bind(1, word) || !update.bind(2, at) || update.step() != SQLITE_DONE) {
      return fail(ErrorCode::Database, db_.error_text());
    }
    if (sqlite3_changes(db_.handle()) == 0) {
      return fail(ErrorCode::Full,
                  "the learned list already holds " + with_thousands(kLearnedCapacity) + " words");
    }
    return success();
  }
  sqlite::Query query(db_, kLearn);
  if (!query || !query.bind(1, word) || !query.bind(2, at) || query.step() != SQLITE_DONE) {
    return fail(ErrorCode::Database, db_.error_text());
  }
  return success();
}

std::int64_t UserData::learned_count() const { return sqlite::single_integer(db_, kLearnedCount); }

namespace {

// The uses of the words ?2.. and of the pairs (?1, word), one row per answer
// found, numbered by the word (then kBatch + the word for pairs). The words
// are a list of values the lookups walk: one cursor a table and one seek a
// word, and no temporary table of the words (which `key IN (...)` builds on
// every query).
const std::string& history_sql() {
  static const std::string sql = [] {
    std::string words = "(VALUES ";
    for (std::size_t i = 0; i < UserData::kBatch; ++i) {
      words += i > 0 ? ", (" : "(";
      words += std::to_string(i);
      words += ", ?";
      words += std::to_string(i + 2);
      words += ")";
    }
    words += ") AS w";
    std::string s = "SELECT w.column1, l.uses FROM ";
    s += words;
    s += " CROSS JOIN learned AS l ON l.key = w.column2 UNION ALL SELECT ";
    s += std::to_string(UserData::kBatch);
    s += " + w.column1, p.uses FROM ";
    s += words;
    s += " CROSS JOIN pairs AS p ON p.prev = ?1 AND p.next = w.column2";
    return s;
  }();
  return sql;
}

}  // namespace

std::vector<UserData::History> UserData::history_of(std::string_view previous,
                                                    std::span<const std::string> words) const {
  std::vector<History> out(words.size());
  for (std::size_t at = 0; at < words.size(); at += kBatch) {
    const std::size_t n = std::min(kBatch, words.size() - at);
    // Unbound parameters are NULL and match nothing.
    sqlite::Query query(db_, history_sql());
    if (!query || (!previous.empty() && !query.bind(1, previous))) return out;
    for (std::size_t i = 0; i < n; ++i) {
      if (!query.bind(static_cast<int>(i) + 2, words[at + i])) return out;
    }
    while (query.step() == SQLITE_ROW) {
      const auto which = query.integer(0);
      if (!which || *which < 0) continue;
      // A stored count is read within 0 and kMaxUses: a negative one would
      // make a score that is not a number.
      const std::int64_t count =
          std::clamp<std::int64_t>(query.integer(1).value_or(0), 0, kMaxUses);
      const auto i = static_cast<std::size_t>(*which);
      if (i < n) {
        out[at + i].uses = count;
      } else if (i >= kBatch && i - kBatch < n) {
        out[at + i - kBatch].pair_uses = count;
      }
    }
  }
  return out;
}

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
