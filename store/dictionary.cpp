#include "store/dictionary.hpp"

#include <algorithm>

#include "common/utf8.hpp"
#include "store/prefix_query.hpp"

namespace varnel {
namespace {

constexpr std::string_view kMoreProbe =
    "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'more'";
constexpr std::string_view kAutocorrectProbe =
    "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'autocorrect'";
constexpr std::string_view kSuffixesProbe =
    "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'suffixes'";
constexpr std::string_view kFrequenciesProbe =
    "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'frequencies'";
constexpr std::string_view kFrequency = "SELECT count FROM frequencies WHERE word = ?1";
constexpr std::string_view kAllFrequencies =
    "SELECT word, count, sources FROM frequencies ORDER BY word";
constexpr std::string_view kMeta = "SELECT value FROM meta WHERE key = ?1";
constexpr std::string_view kAutocorrect = "SELECT roman, phonetic FROM autocorrect";
constexpr std::string_view kContainsWords = "SELECT 1 FROM words WHERE word = ?1";
constexpr std::string_view kContainsMore = "SELECT 1 FROM more WHERE word = ?1";
constexpr std::string_view kRangeWords =
    "SELECT word FROM words WHERE word >= ?1 AND word < ?2 ORDER BY word LIMIT ?3";
constexpr std::string_view kRangeMore =
    "SELECT word FROM more WHERE word >= ?1 AND word < ?2 ORDER BY word LIMIT ?3";
constexpr std::string_view kLongestWords = "SELECT max(length(CAST(word AS BLOB))) FROM words";
constexpr std::string_view kLongestMore = "SELECT max(length(CAST(word AS BLOB))) FROM more";
constexpr std::string_view kCountWords = "SELECT count(*) FROM words";
constexpr std::string_view kCountMore = "SELECT count(*) FROM more";
constexpr std::string_view kCountSuffixes = "SELECT count(*) FROM suffixes";
constexpr std::string_view kCountAutocorrect = "SELECT count(*) FROM autocorrect";

constexpr std::string_view kLooseIndexRow = "SELECT rowid FROM loose_index WHERE name = 'trie'";
constexpr std::string_view kSpellingModel = "SELECT data FROM spelling WHERE name = 'model'";
constexpr std::string_view kCacheSize = "PRAGMA cache_size";
constexpr const char* kSmallCache = "PRAGMA cache_size = 8";

constexpr const char* kNotADictionary = "not a Varnel dictionary, version 1";
constexpr std::int64_t kRangeCap = 400;
constexpr std::size_t kCachedCompletions = 2048;
constexpr int kBusyTimeoutMs = 5000;

bool exists_in(sqlite::Database& db, std::string_view sql, std::string_view word) {
  sqlite::Query query(db, sql);
  return query && query.bind(1, word) && query.step() == SQLITE_ROW;
}

// Appends to `out` the first `wanted` words of the range under a stable sort
// by character count. Only the words that make the cut are copied: the
// others are measured and dropped, which keeps short prefixes (400 rows)
// cheap on the keystroke path.
// Returns the number of rows read, and whether the range was read to its end
// (else the connection's message says why).
struct Scanned {
  std::int64_t rows = 0;
  bool complete = true;
};
Scanned append_shortest(sqlite::Database& db, std::string_view sql, std::string_view prefix,
                        std::size_t wanted, std::vector<std::string>& out) {
  if (wanted == 0) return {};
  std::int64_t rows = 0;
  struct Pick {
    std::size_t length;
    std::string word;
  };
  std::vector<Pick> best;
  best.reserve(std::min<std::size_t>(wanted, kRangeCap) + 1);
  const int rc = prefix_scan(db, sql, prefix, kRangeCap, [&](std::string_view word) {
    ++rows;
    const std::size_t length = utf8::length(word);
    if (best.size() == wanted && length >= best.back().length) return;
    // After every pick of equal length: rows arrive in byte order, and the
    // sort keeps that order among equal lengths.
    const auto at = std::upper_bound(best.begin(), best.end(), length,
                                     [](std::size_t l, const Pick& p) { return l < p.length; });
    best.insert(at, Pick{length, std::string(word)});
    if (best.size() > wanted) best.pop_back();
  });
  for (auto& pick : best) out.push_back(std::move(pick.word));
  return {rows, rc == SQLITE_DONE};
}

// The text in column 0 of the first row `sql` gives for `param`; nothing when
// there is no row, the value is not text, or the database fails.
std::optional<std::string> first_text(sqlite::Database& db, std::string_view sql,
                                      std::string_view param) {
  sqlite::Query query(db, sql);
  if (!query || !query.bind(1, param) || query.step() != SQLITE_ROW) return std::nullopt;
  const auto value = query.text(0);
  if (!value) return std::nullopt;
  return std::string(*value);
}

}  // namespace

Result<Dictionary> Dictionary::open(std::string_view path) {
  auto opened = sqlite::Database::open(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX);
  if (!opened) return fail(opened.error());
  sqlite::Database db = std::move(opened).value();
  sqlite3_busy_timeout(db.handle(), kBusyTimeoutMs);
  // Hold the shared lock from the first read on (see the class comment).
  (void)db.exec("PRAGMA locking_mode = EXCLUSIVE");

  bool has_more = false;
  {
    sqlite::Query probe(db, kMoreProbe);
    const int rc = probe.step();
    // The probe is the first read of the file: a file that is not a database,
    // or cannot be read, fails here with SQLite's own message rather than as
    // a file with the wrong meta rows.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return fail(db.error_text());
    has_more = rc == SQLITE_ROW;
  }
  const bool has_frequencies = sqlite::has_row(db, kFrequenciesProbe);
  Dictionary dictionary(std::move(db), has_more, has_frequencies);
  if (dictionary.meta("format") != "varnel-dictionary" || dictionary.meta("version") != "1") {
    return fail(kNotADictionary);
  }
  return dictionary;
}

std::optional<std::string> Dictionary::meta(std::string_view key) const {
  return first_text(db_, kMeta, key);
}

bool Dictionary::has_autocorrect() const { return sqlite::has_row(db_, kAutocorrectProbe); }

std::vector<std::pair<std::string, std::string>> Dictionary::autocorrect() const {
  std::vector<std::pair<std::string, std::string>> pairs;
  if (!has_autocorrect()) return pairs;
  sqlite::Query query(db_, kAutocorrect);
  if (!query) return pairs;
  while (query.step() == SQLITE_ROW) {
    const auto roman = query.text(0);
    const auto phonetic = query.text(1);
    if (roman && phonetic) pairs.emplace_back(*roman, *phonetic);
  }
  return pairs;
}

bool Dictionary::contains(std::string_view word) const {
  if (exists_in(db_, kContainsWords, word)) return true;
  return has_more_ && exists_in(db_, kContainsMore, word);
}

std::vector<std::string> Dictionary::starting_with(std::string_view prefix, std::size_t n) const {
  std::vector<std::string> words;
  if (prefix.empty() || n == 0) return words;
  if (const auto hit = completions_.find(prefix); hit != completions_.end() && hit->second.n == n) {
    return hit->second.words;
  }
  const Scanned scanned = append_shortest(db_, kRangeWords, prefix, n, words);
  bool complete = scanned.complete;
  if (has_more_ && words.size() < n) {
    complete =
        append_shortest(db_, kRangeMore, prefix, n - words.size(), words).complete && complete;
  }
  // Keep the answers that read a full 400 rows (short prefixes, the slow keys).
  // The connection holds its shared lock, so the file cannot change under it.
  if (complete && scanned.rows == kRangeCap && completions_.size() < kCachedCompletions) {
    completions_.insert_or_assign(std::string(prefix), Completion{n, words});
  }
  return words;
}

std::size_t Dictionary::longest_word_bytes() const {
  if (longest_word_bytes_) return *longest_word_bytes_;
  // A table that cannot be read bounds nothing: the answer is then the
  // largest length, and the file is asked again next time.
  const auto longest_in = [this](std::string_view sql) -> std::optional<std::int64_t> {
    sqlite::Query query(db_, sql);
    if (!query || query.step() != SQLITE_ROW) return std::nullopt;
    return query.integer(0).value_or(0);  // NULL: no words
  };
  std::optional<std::int64_t> longest = longest_in(kLongestWords);
  if (longest && has_more_) {
    const std::optional<std::int64_t> more = longest_in(kLongestMore);
    longest = more ? std::max(*longest, *more) : more;
  }
  if (!longest) return static_cast<std::size_t>(-1);
  longest_word_bytes_ = static_cast<std::size_t>(std::max<std::int64_t>(*longest, 0));
  return *longest_word_bytes_;
}

DictionaryInfo Dictionary::info() const {
  DictionaryInfo info;
  info.words = sqlite::single_integer(db_, kCountWords);
  if (has_more_) info.words += sqlite::single_integer(db_, kCountMore);
  info.snapshot = meta("snapshot");
  info.suffixes = sqlite::single_integer(db_, kCountSuffixes);
  if (has_autocorrect()) info.autocorrections = sqlite::single_integer(db_, kCountAutocorrect);
  info.license = meta("license").value_or("");
  return info;
}

Result<bool> Dictionary::read_contains(std::string_view word) const {
  for (const std::string_view sql : {kContainsWords, kContainsMore}) {
    if (sql == kContainsMore && !has_more_) break;
    sqlite::Query query(db_, sql);
    if (!query || !query.bind(1, word)) return fail(ErrorCode::Database, db_.error_text());
    const int rc = query.step();
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) return fail(ErrorCode::Database, db_.error_text());
  }
  return false;
}

Result<std::vector<std::string>> Dictionary::read_starting_with(std::string_view prefix,
                                                                std::size_t n) const {
  std::vector<std::string> words;
  if (!append_shortest(db_, kRangeWords, prefix, n, words).complete ||
      (has_more_ && words.size() < n &&
       !append_shortest(db_, kRangeMore, prefix, n - words.size(), words).complete)) {
    return fail(ErrorCode::Database, db_.error_text());
  }
  return words;
}

Result<DictionaryInfo> Dictionary::read_info() const {
  const auto count = [this](std::string_view sql) -> Result<std::int64_t> {
    sqlite::Query query(db_, sql);
    if (!query || query.step() != SQLITE_ROW) return fail(ErrorCode::Database, db_.error_text());
    return query.integer(0).value_or(0);
  };
  DictionaryInfo info;
  const auto words = count(kCountWords);
  if (!words) return words.failure();
  info.words = *words;
  if (has_more_) {
    const auto more = count(kCountMore);
    if (!more) return more.failure();
    info.words += *more;
  }
  // `suffixes` and `autocorrect` are written only when their source is given.
  if (sqlite::has_row(db_, kSuffixesProbe)) {
    const auto suffixes = count(kCountSuffixes);
    if (!suffixes) return suffixes.failure();
    info.suffixes = *suffixes;
  }
  if (has_autocorrect()) {
    const auto autocorrections = count(kCountAutocorrect);
    if (!autocorrections) return autocorrections.failure();
    info.autocorrections = *autocorrections;
  }
  info.snapshot = meta("snapshot");
  info.license = meta("license").value_or("");
  return info;
}

std::optional<std::int64_t> Dictionary::frequency(std::string_view word) const {
  if (!has_frequencies_) return std::nullopt;
  sqlite::Query query(db_, kFrequency);
  if (!query || !query.bind(1, word) || query.step() != SQLITE_ROW) return std::nullopt;
  return query.integer(0);
}

void Dictionary::for_each_frequency(
    const std::function<void(std::string_view word, std::int64_t count, int sources)>& visit)
    const {
  if (!has_frequencies_) return;
  sqlite::Query query(db_, kAllFrequencies);
  if (!query) return;
  while (query.step() == SQLITE_ROW) {
    const auto word = query.text(0);
    const auto count = query.integer(1);
    const auto sources = query.integer(2);
    if (word && count && sources) visit(*word, *count, static_cast<int>(*sources));
  }
}

bool Dictionary::read_loose_index(
    const std::function<void(std::size_t size, const BlobReader& read)>& use) const {
  std::optional<std::int64_t> row;
  {
    sqlite::Query query(db_, kLooseIndexRow);
    if (!query || query.step() != SQLITE_ROW) return false;
    row = query.integer(0);
  }
  if (!row) return false;
  // Read in place: the value (megabytes) goes from the file into the
  // reader's memory, not through a copy of the whole value first. SQLite
  // reads its pages through the connection's page cache, which would fill
  // with pages read once: the read runs with a cache of a few pages (kept
  // warm, so no fresh memory is touched), and the cache size is put back.
  const std::int64_t cache_pages = sqlite::single_integer(db_, kCacheSize);
  (void)db_.exec(kSmallCache);
  bool found = false;
  if (const std::optional<sqlite::Blob> blob =
          sqlite::Blob::open(db_, "loose_index", "data", *row)) {
    found = true;
    use(blob->size(),
        [&](std::size_t offset, void* into, std::size_t n) { return blob->read(offset, into, n); });
  }
  if (cache_pages != 0) {
    (void)db_.exec(("PRAGMA cache_size = " + std::to_string(cache_pages)).c_str());
  }
  return found;
}

std::optional<std::string> Dictionary::spelling_model() const {
  sqlite::Query query(db_, kSpellingModel);
  if (!query || query.step() != SQLITE_ROW) return std::nullopt;
  const std::optional<std::string_view> bytes = query.blob(0);
  if (!bytes) return std::nullopt;
  return std::string(*bytes);
}

}  // namespace varnel
