// Editing, exchanging and forgetting the contents of a user database.
#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/utf8.hpp"
#include "store/text_rules.hpp"
#include "store/user_data.hpp"

namespace varnel {
namespace {

// The statements on one list: fixed text around the list's table name, which
// comes only from List::table().
enum Op { kAdd, kAll, kGet, kRemove, kCount, kClear, kHas, kOps };

// Builds the statement text for each of the seven operations on each of the four tables (28
// strings) once, on the first call, in a function-local static; the returned reference stays valid
// for the rest of the program.
const std::string& list_statement(Op op, List list) {
  static const auto statements = [] {
    // Each pair is the text before and after the table name; count and clear have no suffix, so
    // they act on the whole table.
    constexpr std::array<std::pair<std::string_view, std::string_view>, kOps> pieces = {{
        {"INSERT OR REPLACE INTO ", " (key, value, added) VALUES (?1, ?2, ?3)"},
        {"SELECT key, value, added FROM ", " ORDER BY key"},
        {"SELECT value FROM ", " WHERE key = ?1"},
        {"DELETE FROM ", " WHERE key = ?1"},
        {"SELECT count(*) FROM ", ""},
        {"DELETE FROM ", ""},
        {"SELECT 1 FROM ", " WHERE key = ?1"},
    }};
    std::array<std::array<std::string, 4>, kOps> texts;
    for (std::size_t o = 0; o < kOps; ++o) {
      for (std::size_t l = 0; l < 4; ++l) {
        const List each(static_cast<List::Value>(l));
        texts[o][l] = std::string(pieces[o].first) + std::string(each.table()) +
                      std::string(pieces[o].second);
      }
    }
    return texts;
  }();
  // Indexed by list.value, which `parse` and the named constants keep within the four tables.
  return statements[op][list.value];
}

// Ties are ordered by key so the order is the same on every read.
constexpr std::string_view kLearned = "SELECT key FROM learned ORDER BY uses DESC, key";
constexpr std::string_view kForgetLearned = "DELETE FROM learned";
constexpr std::string_view kForgetPairs = "DELETE FROM pairs";
constexpr std::string_view kCountPairs = "SELECT count(*) FROM pairs";
// One more use as for `learned` (user_data.cpp): within kMaxUses.
constexpr std::string_view kLearnPair =
    "INSERT INTO pairs (prev, next, uses, last) VALUES (?1, ?2, 1, ?3) ON CONFLICT(prev, next) "
    "DO UPDATE SET uses = CASE WHEN typeof(uses) = 'integer' AND uses > 0 THEN "
    "min(uses, 999999999) + 1 ELSE 1 END, last = ?3";
// The update-only form used when the table is full: a new pair matches no row, so no row changes
// and `learn_pair` answers false. A stored count that is not a positive integer restarts at 1; any
// other is capped so it reaches at most 999,999,999 + 1, which is kMaxUses.
constexpr std::string_view kLearnPairAgain =
    "UPDATE pairs SET uses = CASE WHEN typeof(uses) = 'integer' AND uses > 0 THEN "
    "min(uses, 999999999) + 1 ELSE 1 END, last = ?3 WHERE prev = ?1 AND next = ?2";
// Most used first; among equal counts the most recently used comes first.
constexpr std::string_view kNextWords =
    "SELECT next FROM pairs WHERE prev = ?1 ORDER BY uses DESC, last DESC LIMIT ?2";

// For statements that return no rows: a returned row counts as a failure as well.
Status run(sqlite::Database& db, std::string_view sql) {
  sqlite::Query query(db, sql);
  if (!query || query.step() != SQLITE_DONE) return fail(db.error_text());
  return success();
}

// Whether the list holds `key`; SQLite's message when it cannot tell.
Result<bool> has_key(sqlite::Database& db, List list, std::string_view key) {
  // Only whether a row exists is read; the value is not fetched.
  sqlite::Query query(db, list_statement(kHas, list));
  if (!query || !query.bind(1, key)) return fail(db.error_text());
  const int rc = query.step();
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  return fail(db.error_text());
}

// Expects exactly one row; a first column that is not an integer is read as 0.
Result<std::int64_t> checked_count(sqlite::Database& db, std::string_view sql) {
  sqlite::Query query(db, sql);
  if (!query || query.step() != SQLITE_ROW) return fail(db.error_text());
  return query.integer(0).value_or(0);
}

// The first column of every row of `query`; SQLite's message when the rows
// cannot all be read.
// Column `index` when it is text an entry can hold: valid UTF-8 without a
// NUL (which would end the line for most readers of a list).
std::optional<std::string_view> readable_text(const sqlite::Query& query, int index) {
  // A column that is not text gives no value here, and a NUL inside text is refused too, so such
  // rows are left out by every reader.
  const auto text = query.text(index);
  if (!text || text->find('\0') != std::string_view::npos) return std::nullopt;
  return text;
}

// The words of column 0, the rows that are not such text left out and counted
// in `unreadable` when it is given.
Result<std::vector<std::string>> words_of(sqlite::Database& db, sqlite::Query& query,
                                          std::int64_t* unreadable) {
  std::vector<std::string> words;
  if (!query) return fail(db.error_text());
  std::int64_t left_out = 0;
  int rc;
  // A failing step after some rows discards them all: the words are returned only when the query
  // ran to its end, and `unreadable` is written only then.
  while ((rc = query.step()) == SQLITE_ROW) {
    if (const auto word = readable_text(query, 0)) {
      words.emplace_back(*word);
    } else {
      ++left_out;
    }
  }
  if (rc != SQLITE_DONE) return fail(db.error_text());
  if (unreadable) *unreadable = left_out;
  return words;
}

// Rolls back the transaction after `error` and gives that error (ROLLBACK
// may change the connection's message; SQLite may have rolled back already).
Error abandon(sqlite::Database& db, std::string error) {
  (void)db.exec("ROLLBACK");
  // The result of ROLLBACK is ignored, and the error of the step that failed is the one returned.
  return fail(std::move(error));
}

// Each header begins with "#", so `import_list` skips it as a comment when an exported list is
// read back.
std::string_view header(List list) {
  switch (list.value) {
    case List::Words:
      return "# Varnel words \u00B7 one entry per line\n";
    case List::Autocorrect:
      return "# Varnel autocorrect \u00B7 one entry per line, a tab between the two parts\n";
    case List::Shortcuts:
      return "# Varnel shortcuts \u00B7 one entry per line, a tab between the two parts\n";
    case List::Choices:
      return "# Varnel choices \u00B7 one entry per line, a tab between the two parts\n";
  }
  return {};
}

// Empty, or only Unicode whitespace.
bool blank(std::string_view line) {
  // Text that is not valid UTF-8 is not blank, so such a line goes on to `check` and is rejected
  // there.
  const auto chars = utf8::decode_strict(line);
  if (!chars) return false;
  for (const char32_t c : *chars) {
    if (!store_text::is_whitespace(c)) return false;
  }
  return true;
}

}  // namespace

Status UserData::add(List list, std::string_view key, std::string_view value) {
  auto checked = check(list, key, value);
  if (!checked) return fail(ErrorCode::InvalidInput, explain_rejection(checked.error()));
  const auto& [k, v] = checked.value();
  // Replacing an entry is not growth: a full list still takes it.
  if (count(list) >= static_cast<std::int64_t>(kListCapacity)) {
    // Whether the key exists is asked only when the list is full, so the usual add costs no extra
    // query.
    const auto has = has_key(db_, list, k);
    if (!has) return fail(ErrorCode::Database, has.error());
    if (!*has) return fail(ErrorCode::Full, explain_rejection("full"));
  }
  // Checked after validation, so bad input reports its own rule even on a damaged file.
  if (auto ok = writable(); !ok) return ok;
  sqlite::Query query(db_, list_statement(kAdd, list));
  if (!query || !query.bind(1, k) || !query.bind(2, v) || !query.bind(3, now()) ||
      query.step() != SQLITE_DONE) {
    return fail(ErrorCode::Database, db_.error_text());
  }
  return success();
}

Result<std::optional<std::string>> UserData::read_value(List list, std::string_view key) const {
  sqlite::Query query(db_, list_statement(kGet, list));
  if (!query || !query.bind(1, key)) return fail(db_.error_text());
  const int rc = query.step();
  // No row gives an empty answer, not an error; a stored value that is not text is treated the
  // same way.
  if (rc == SQLITE_DONE) return std::optional<std::string>();
  if (rc != SQLITE_ROW) return fail(db_.error_text());
  const auto value = query.text(0);
  if (!value) return std::optional<std::string>();
  return std::optional<std::string>(*value);
}

std::optional<std::string> UserData::get(List list, std::string_view key) const {
  auto value = read_value(list, key);
  return value ? std::move(*value) : std::nullopt;
}

Status UserData::remove(List list, std::string_view key) {
  if (auto ok = writable(); !ok) return ok;
  sqlite::Query query(db_, list_statement(kRemove, list));
  if (!query || !query.bind(1, key) || query.step() != SQLITE_DONE) {
    return fail(ErrorCode::Database, db_.error_text());
  }
  // sqlite3_changes reports the rows removed by the DELETE just run on this connection; 0 means
  // the key was absent.
  if (sqlite3_changes(db_.handle()) == 0) return fail(ErrorCode::NotFound, "no such entry");
  return success();
}

Result<Entries> UserData::read_all(List list) const {
  Entries entries;
  sqlite::Query query(db_, list_statement(kAll, list));
  if (!query) return fail(db_.error_text());
  int rc;
  while ((rc = query.step()) == SQLITE_ROW) {
    const auto key = readable_text(query, 0);
    const auto value = readable_text(query, 1);
    if (!key || !value) {
      ++entries.unreadable;
      continue;
    }
    // A timestamp that is not an integer is read as 0, and a negative one is raised to 0.
    entries.entries.push_back(Entry{std::string(*key), std::string(*value),
                                    std::max<std::int64_t>(query.integer(2).value_or(0), 0)});
  }
  if (rc != SQLITE_DONE) return fail(db_.error_text());
  return entries;
}

std::vector<Entry> UserData::all(List list) const {
  auto entries = read_all(list);
  return entries ? std::move(entries->entries) : std::vector<Entry>();
}

Result<std::int64_t> UserData::read_count(List list) const {
  return checked_count(db_, list_statement(kCount, list));
}

std::int64_t UserData::count(List list) const {
  const auto n = read_count(list);
  return n ? *n : 0;
}

// Clearing an empty list succeeds.
Status UserData::clear(List list) {
  if (auto ok = writable(); !ok) return ok;
  return run(db_, list_statement(kClear, list));
}

Result<std::vector<std::string>> UserData::read_learned(std::int64_t* unreadable) const {
  sqlite::Query query(db_, kLearned);
  return words_of(db_, query, unreadable);
}

std::vector<std::string> UserData::learned() const {
  auto words = read_learned();
  return words ? std::move(*words) : std::vector<std::string>();
}

Status UserData::forget_learned() {
  if (auto ok = writable(); !ok) return ok;
  // The write lock is taken before either delete, so the words and the pairs are forgotten
  // together or not at all.
  if (auto begun = db_.exec("BEGIN IMMEDIATE"); !begun) return begun;
  for (const std::string_view sql : {kForgetLearned, kForgetPairs}) {
    if (auto done = run(db_, sql); !done) return abandon(db_, done.error());
  }
  if (auto committed = db_.exec("COMMIT"); !committed) return abandon(db_, committed.error());
  return success();
}

bool UserData::learn_pair(std::string_view previous, std::string_view next) {
  // A word following itself is never recorded as a pair.
  if (previous == next) return false;
  // At kPairsCapacity rows or more only pairs already stored are counted; the count is read before
  // `writable` is asked.
  const bool full = sqlite::single_integer(db_, kCountPairs) >= kPairsCapacity;
  if (!writable()) return false;
  // A full table still counts the uses of the pairs it holds.
  sqlite::Query query(db_, full ? kLearnPairAgain : kLearnPair);
  // True only when a row was inserted or updated.
  return query && query.bind(1, previous) && query.bind(2, next) && query.bind(3, now()) &&
         query.step() == SQLITE_DONE && sqlite3_changes(db_.handle()) > 0;
}

Result<std::vector<std::string>> UserData::read_next_words(std::string_view previous,
                                                           std::int64_t limit,
                                                           std::int64_t* unreadable) const {
  sqlite::Query query(db_, kNextWords);
  // The limit is bound as an integer; SQLite treats a negative LIMIT as no limit.
  if (!query.bind(1, previous) || !query.bind(2, limit)) return fail(db_.error_text());
  return words_of(db_, query, unreadable);
}

std::vector<std::string> UserData::next_words(std::string_view previous, std::int64_t limit) const {
  auto words = read_next_words(previous, limit);
  return words ? std::move(*words) : std::vector<std::string>();
}

Result<ListText> UserData::export_list(List list) const {
  ListText out{std::string(header(list))};
  std::string& text = out.text;
  sqlite::Query query(db_, list_statement(kAll, list));
  if (!query) return fail(db_.error_text());
  int rc;
  while ((rc = query.step()) == SQLITE_ROW) {
    const auto key = readable_text(query, 0);
    const auto value = readable_text(query, 1);
    if (!key || !value) {
      ++out.unreadable;
      continue;
    }
    // A Words line is the key alone; the other lists put a tab between key and value.
    text += *key;
    if (list != List::Words) {
      text += '\t';
      // Line feeds in a value become spaces so each entry stays on one line; the import reads such
      // a value back with spaces.
      for (const char c : *value) text += c == '\n' ? ' ' : c;
    }
    text += '\n';
  }
  if (rc != SQLITE_DONE) return fail(db_.error_text());
  return out;
}

Result<ImportCounts> UserData::import_list(List list, std::string_view text) {
  ImportCounts counts;
  auto reject = [&](const std::string& reason) {
    ++counts.rejected;
    ++counts.reasons[reason];
  };
  // Every line is read and checked before the write lock is taken, so the
  // lock is held only for the inserts.
  std::vector<std::pair<std::string, std::string>> entries;
  // Splits on line feeds; a last line without one is still read.
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Accepts CRLF line ends.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Leading byte-order marks are dropped before the comment test, so a marked "#" line is still
    // a comment.
    line = utf8::without_leading_marks(line);

    if (blank(line) || line.starts_with('#')) continue;
    if (list == List::Choices && line.starts_with("//")) continue;

    std::string_view key = line;
    std::string_view value;
    auto split = line.find('\t');
    // Only Choices falls back to a space when there is no tab: "ami আমি" splits at the space. In
    // other lists a line without a tab is all key with an empty value, which `check` refuses
    // except for Words.
    if (split == std::string_view::npos && list == List::Choices) split = line.find(' ');
    if (split != std::string_view::npos) {
      key = line.substr(0, split);
      // Only the first tab splits the line; any later tab stays in the value, where `check`
      // decides on it.
      value = line.substr(split + 1);
    }
    auto checked = check(list, key, value);
    if (checked) {
      entries.push_back(std::move(checked).value());
    } else {
      reject(checked.error());
    }
  }
  // When no line is valid, no transaction or lock is taken and only the rejection counts come
  // back; `writable` is not asked.
  if (entries.empty()) return counts;
  if (auto ok = writable(); !ok) return ok.failure();

  // IMMEDIATE: the lock is taken now, waiting for another writer up to the
  // busy timeout; a deferred transaction would fail at its first insert
  // without waiting.
  if (auto begun = db_.exec("BEGIN IMMEDIATE"); !begun) return fail(begun.error());
  // The size is read inside the transaction, so no other writer can change it before the inserts.
  const auto size = checked_count(db_, list_statement(kCount, list));
  if (!size) return abandon(db_, size.error());
  // Grows with each new key. With 49,999 entries stored and two new keys imported, the first is
  // added (49,999 < 50,000, now 50,000) and the second is rejected as "full".
  std::int64_t entries_now = *size;
  // One timestamp is used for every entry of the import.
  const std::int64_t added_at = now();
  for (const auto& [key, value] : entries) {
    // A key that appears twice in the text finds its first copy already inserted in this
    // transaction, so the second replaces it without growing the list; both are counted as added.
    const auto has = has_key(db_, list, key);
    if (!has) return abandon(db_, has.error());
    if (!*has && entries_now >= static_cast<std::int64_t>(kListCapacity)) {
      reject("full");
      continue;
    }
    sqlite::Query insert(db_, list_statement(kAdd, list));
    if (!insert || !insert.bind(1, key) || !insert.bind(2, value) || !insert.bind(3, added_at) ||
        insert.step() != SQLITE_DONE) {
      return abandon(db_, db_.error_text());
    }
    if (!*has) ++entries_now;
    ++counts.added;
  }
  // A failed commit is rolled back, so no entry of the import stays stored.
  if (auto committed = db_.exec("COMMIT"); !committed) return abandon(db_, committed.error());
  return counts;
}

}  // namespace varnel
