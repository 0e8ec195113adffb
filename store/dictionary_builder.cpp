/*
 * Builds a dictionary file in two phases. read_sources parses every text source into sorted,
 * checked rows with counts of skipped lines, and merges the frequency lists, without touching the
 * output. Only then does write_tables open the output and fill it: words, meta, autocorrect and
 * suffix rows in one transaction, the frequency table and its meta rows in a second, then each
 * derived table encoded from the stored frequency counts. Word-list and table rows are string
 * views into the caller's source texts, so those texts must outlive the build. The counts gathered
 * while reading become the BuildReport.
 */
#include "store/dictionary_builder.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "common/utf8.hpp"
#include "store/dictionary.hpp"
#include "store/sqlite.hpp"
#include "store/text_rules.hpp"
#include "store/word_form.hpp"

namespace varnel {
namespace {

// No rollback journal and no syncing during the writes; meta and words are created on every build,
// the other tables only when their source is given.
constexpr const char* kSchema =
    "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;"
    "CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL) WITHOUT ROWID;"
    "CREATE TABLE words (word TEXT PRIMARY KEY) WITHOUT ROWID;";
constexpr const char* kMoreTable = "CREATE TABLE more (word TEXT PRIMARY KEY) WITHOUT ROWID;";
constexpr const char* kAutocorrectTable =
    "CREATE TABLE autocorrect (roman TEXT PRIMARY KEY, phonetic TEXT NOT NULL) WITHOUT ROWID;";
constexpr const char* kSuffixesTable =
    "CREATE TABLE suffixes (roman TEXT PRIMARY KEY, bangla TEXT NOT NULL) WITHOUT ROWID;";
constexpr const char* kFrequenciesTable =
    "CREATE TABLE frequencies (word TEXT PRIMARY KEY, count INTEGER NOT NULL,"
    " sources INTEGER NOT NULL) WITHOUT ROWID;";
constexpr std::string_view kInsertFrequency =
    "INSERT INTO frequencies (word, count, sources) VALUES (?1, ?2, ?3)";
constexpr std::string_view kInsertMeta = "INSERT INTO meta (key, value) VALUES (?1, ?2)";
constexpr std::string_view kInsertWord = "INSERT INTO words (word) VALUES (?1)";
constexpr std::string_view kInsertMore = "INSERT INTO more (word) VALUES (?1)";
constexpr std::string_view kInsertAutocorrect =
    "INSERT INTO autocorrect (roman, phonetic) VALUES (?1, ?2)";
constexpr std::string_view kInsertSuffix = "INSERT INTO suffixes (roman, bangla) VALUES (?1, ?2)";

// Progress is reported after every 16384th word, counted across `words` and `more` together.
constexpr std::int64_t kProgressStep = 16384;

// Calls `visit` on each line without its "\n" or a "\r" before it. A final newline yields no empty
// last line, inner blank lines are visited as empty, and an empty text visits nothing:
// "a\r\n\nb\n" gives "a", "", "b".
template <class Visit>
void for_each_line(std::string_view text, Visit&& visit) {
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    visit(line);
  }
}

// False on an empty text, so an empty first line is never taken for a hunspell count.
bool ascii_digits(std::string_view line) {
  return !line.empty() &&
         std::all_of(line.begin(), line.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Bengali characters only, at least one of them from the Bengali block.
bool bengali_word(std::string_view word) {
  // Text that fails strict decoding is no word; the block check rejects a word made only of the
  // other characters is_bengali accepts.
  const auto chars = utf8::decode_strict(word);
  if (!chars) return false;
  bool block = false;
  for (const char32_t c : *chars) {
    if (!store_text::is_bengali(c)) return false;
    block = block || (c >= 0x0980 && c <= 0x09FF);
  }
  return block;
}

struct WordList {
  // Views into the source text, valid only while that text lives.
  std::vector<std::string_view> words;  // sorted, unique
  SourceCounts counts;
};

WordList read_words(std::string_view text) {
  WordList list;
  // Only the very first line can be a count line: `first` is cleared on it even when it is empty,
  // so digits on the second line are checked as a word and counted malformed. After leading
  // blanks, the word ends at the first "/", tab or space, so "  কথা/SX" keeps "কথা". Checks run as
  // UTF-8, length in characters, then Bengali text, and a line counts under the first it fails.
  bool first = true;
  for_each_line(utf8::without_signature(text), [&](std::string_view line) {
    const bool count_line = first && ascii_digits(line);
    first = false;
    if (count_line) return;
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    line = line.substr(0, line.find_first_of("/\t "));
    if (line.empty()) return;
    if (!utf8::valid(line)) {
      ++list.counts.not_utf8;
    } else if (utf8::decode(line).size() > kMaxWordChars) {
      ++list.counts.too_long;
    } else if (!bengali_word(line)) {
      ++list.counts.malformed;
    } else {
      list.words.push_back(line);
    }
  });
  // Duplicates are counted after sorting, once per extra copy: three equal lines give one word and
  // 2 duplicates. The sorted order is what drop_main_words and the byte-ordered inserts rely on.
  std::sort(list.words.begin(), list.words.end());
  const auto end = std::unique(list.words.begin(), list.words.end());
  list.counts.duplicates = list.words.end() - end;
  list.words.erase(end, list.words.end());
  return list;
}

struct Row {
  std::string_view key;
  std::string_view value;
};

struct Table {
  std::vector<Row> rows;
  SourceCounts counts;
};

// A roman key as the engine looks it up: printable ASCII, no upper case, no
// space.
bool roman_key(std::string_view key) {
  // Accepts only bytes 0x21 to 0x7E other than 'A' to 'Z'; every byte of a multi-byte UTF-8
  // character falls outside that range whatever the signedness of char.
  return !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
    return c > ' ' && c < 0x7F && !(c >= 'A' && c <= 'Z');
  });
}

// Roman text in the phonetic scheme: printable ASCII, inner spaces allowed.
bool phonetic_text(std::string_view text) {
  // A tab or other control character (below ' ') is refused, as is a leading or trailing space;
  // inner spaces such as "a  b" pass.
  return !text.empty() && text.front() != ' ' && text.back() != ' ' &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= ' ' && c < 0x7F; });
}

// `value_ok` checks the text after the tab. A line needs exactly one tab, and "#" marks a comment
// only as its first byte. For a repeated key the first row wins and later ones count as
// duplicates; `keys` holds views into `text`, like the rows.
Table read_table(std::string_view text, bool (*value_ok)(std::string_view)) {
  Table table;
  std::unordered_set<std::string_view> keys;
  for_each_line(utf8::without_signature(text), [&](std::string_view line) {
    if (line.empty() || line.starts_with('#')) return;
    if (!utf8::valid(line)) {
      ++table.counts.not_utf8;
      return;
    }
    const auto tab = line.find('\t');
    if (tab == std::string_view::npos || line.find('\t', tab + 1) != std::string_view::npos) {
      ++table.counts.malformed;
      return;
    }
    const Row row{line.substr(0, tab), line.substr(tab + 1)};
    if (!roman_key(row.key) || !value_ok(row.value)) {
      ++table.counts.malformed;
    } else if (!keys.insert(row.key).second) {
      ++table.counts.duplicates;
    } else {
      table.rows.push_back(row);
    }
  });
  return table;
}

// Leaves out of `more` the words the main list holds, counting them as
// repeated: each word is in one table, and counted once.
void drop_main_words(WordList& more, const WordList& words) {
  std::vector<std::string_view> kept;
  kept.reserve(more.words.size());
  // set_difference needs both lists sorted, which read_words guarantees: more {ক, খ, গ} against
  // words {খ} keeps {ক, গ} and adds 1 duplicate.
  std::set_difference(more.words.begin(), more.words.end(), words.words.begin(), words.words.end(),
                      std::back_inserter(kept));
  more.counts.duplicates += static_cast<std::int64_t>(more.words.size() - kept.size());
  more.words = std::move(kept);
}

// A failure in preparing, binding or stepping is reported with the connection's last error text;
// the step must end in SQLITE_DONE, so a constraint violation such as a repeated key fails the
// build.
Status insert_pair(sqlite::Database& db, std::string_view sql, std::string_view a,
                   std::string_view b) {
  sqlite::Query query(db, sql);
  if (!query || !query.bind(1, a) || !query.bind(2, b) || query.step() != SQLITE_DONE) {
    return fail(db.error_text());
  }
  return success();
}

// `done` is kept by the caller across both word tables, so progress keeps rising from `words` into
// `more` toward `total`.
Status insert_words(sqlite::Database& db, std::string_view sql,
                    const std::vector<std::string_view>& words, std::int64_t& done,
                    std::int64_t total, const BuildProgress& progress) {
  for (const auto word : words) {
    sqlite::Query query(db, sql);
    if (!query || !query.bind(1, word) || query.step() != SQLITE_DONE) return fail(db.error_text());
    // An empty progress function is never called.
    if (++done % kProgressStep == 0 && progress) progress(done, total);
  }
  return success();
}

Status write(sqlite::Database& db, const DictionarySources& sources, const WordList& words,
             const WordList* more, const Table* autocorrect, const Table* suffixes,
             const BuildProgress& progress) {
  // Tables are created first; every row of meta, words, more, autocorrect and suffixes then goes
  // into the single transaction that ends at COMMIT.
  if (auto s = db.exec(kSchema); !s) return s;
  if (more) {
    if (auto s = db.exec(kMoreTable); !s) return s;
  }
  if (autocorrect) {
    if (auto s = db.exec(kAutocorrectTable); !s) return s;
  }
  if (suffixes) {
    if (auto s = db.exec(kSuffixesTable); !s) return s;
  }
  if (auto s = db.exec("BEGIN"); !s) return s;
  const std::pair<std::string_view, const std::optional<std::string>*> meta[] = {
      {"license", &sources.license}, {"snapshot", &sources.snapshot}};
  // "format" and "version" are written on every build: they are the two values Dictionary::open
  // checks.
  if (auto s = insert_pair(db, kInsertMeta, "format", "varnel-dictionary"); !s) return s;
  if (auto s = insert_pair(db, kInsertMeta, "version", "1"); !s) return s;
  for (const auto& [key, value] : meta) {
    // License and snapshot rows are left out when not given, so a reader finds them absent.
    if (!*value) continue;
    if (auto s = insert_pair(db, kInsertMeta, key, **value); !s) return s;
  }
  // `total` counts words only; meta, autocorrect and suffix rows never show in progress.
  const auto total =
      static_cast<std::int64_t>(words.words.size() + (more ? more->words.size() : 0));
  std::int64_t done = 0;
  if (auto s = insert_words(db, kInsertWord, words.words, done, total, progress); !s) return s;
  if (more) {
    if (auto s = insert_words(db, kInsertMore, more->words, done, total, progress); !s) return s;
  }
  // Autocorrect rows go in before suffix rows, each in the order of its source file.
  for (const auto& [table, sql] :
       {std::pair{autocorrect, kInsertAutocorrect}, std::pair{suffixes, kInsertSuffix}}) {
    if (!table) continue;
    for (const Row& row : table->rows) {
      if (auto s = insert_pair(db, sql, row.key, row.value); !s) return s;
    }
  }
  if (auto s = db.exec("COMMIT"); !s) return s;
  // Sent even when `total` is not a multiple of kProgressStep, so the caller always ends at
  // (total, total), possibly repeating the last report.
  if (progress) progress(total, total);
  return success();
}

// ---- word frequencies ----

constexpr double kPerTokens = 1e8;  // counts are stored per 100 million tokens
constexpr std::string_view kCorpusSize = "Corpus-Size:";

std::string_view trim_blanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// A non-negative decimal number that fits 64 bits.
std::optional<std::int64_t> number(std::string_view text) {
  // Eighteen digits stay below 10^18, inside int64, so the loop cannot overflow; an empty text or
  // 19 or more digits give no number.
  if (!ascii_digits(text) || text.size() > 18) return std::nullopt;
  std::int64_t n = 0;
  for (const char c : text) n = n * 10 + (c - '0');
  return n;
}

// A count of a frequency-list line: decimal digits; kMaxFrequencyCount + 1
// for any number above kMaxFrequencyCount, however many digits it has.
std::optional<std::int64_t> count_of(std::string_view text) {
  if (!ascii_digits(text)) return std::nullopt;
  while (text.size() > 1 && text.front() == '0') text.remove_prefix(1);
  if (text.size() > 16) return kMaxFrequencyCount + 1;
  return std::min(*number(text), kMaxFrequencyCount + 1);
}

struct FrequencyWords {
  int bit = 0;
  FrequencyCounts counts;
  std::vector<std::pair<std::string, std::int64_t>> words;  // sorted, unique, kept
  bool too_many_tokens = false;  // the counts add up to more than kMaxFrequencyTokens
};

FrequencyWords read_frequencies(const FrequencyList& list, int bit, std::int64_t minimum) {
  FrequencyWords out;
  out.bit = bit;
  out.counts.name = list.name;
  std::optional<std::int64_t> corpus_size;
  bool first = true;
  for_each_line(utf8::without_signature(list.text), [&](std::string_view line) {
    // Comments are recognised before trimming, so a "#" after leading blanks starts a data line. A
    // later "# Corpus-Size:" replaces an earlier one, and one that is not a number clears it.
    if (line.starts_with('#')) {
      const std::string_view comment = trim_blanks(line.substr(1));
      if (comment.starts_with(kCorpusSize)) {
        corpus_size = number(trim_blanks(comment.substr(kCorpusSize.size())));
      }
      return;
    }
    line = trim_blanks(line);
    if (line.empty()) return;
    // The header exemption covers only the first non-empty, non-comment line; if that line has a
    // count it is read as data.
    const bool header = first;
    first = false;
    // The count is the last blank-separated field, so a form may hold spaces: "এক কথা\t12" gives
    // form "এক কথা" and count 12. A line with no blank has no count.
    const auto gap = line.find_last_of("\t ");
    const auto count =
        gap == std::string_view::npos ? std::nullopt : count_of(line.substr(gap + 1));
    if (!count) {
      if (!header) ++out.counts.malformed;  // a first line without a count is a header
      return;
    }
    if (*count > kMaxFrequencyCount) {
      ++out.counts.too_large;
      return;
    }
    // Both are at most 10^18: the sum fits, and stops growing once too large.
    if (out.too_many_tokens || out.counts.tokens + *count > kMaxFrequencyTokens) {
      // Once set, every later line is ignored, and merge_frequencies refuses the list.
      out.too_many_tokens = true;
      return;
    }
    // Forms and tokens include lines whose form is later rejected as not UTF-8 or not a word, so
    // the list's size used for scaling counts them too.
    ++out.counts.forms;
    out.counts.tokens += *count;
    const std::string_view form = trim_blanks(line.substr(0, gap));
    if (!utf8::valid(form)) {
      ++out.counts.not_utf8;
    } else if (auto word = word_form::normalize(form)) {
      out.words.emplace_back(std::move(*word), *count);
    } else {
      ++out.counts.not_word;
    }
  });

  // Forms that became the same word are one word with their counts added.
  std::sort(out.words.begin(), out.words.end());
  std::vector<std::pair<std::string, std::int64_t>> merged;
  // Sorting put equal words side by side, so one pass adds their counts: two forms normalising to
  // one word with counts 3 and 5 become that word with 8, and `merged` rises by 1.
  for (auto& [word, count] : out.words) {
    if (!merged.empty() && merged.back().first == word) {
      merged.back().second += count;
      ++out.counts.merged;
    } else {
      merged.emplace_back(std::move(word), count);
    }
  }
  // A scaled list (Unilex: counts per 10^9 tokens) says how many tokens it
  // was counted over; its occurrences are the counts scaled back.
  const double occurrences_per_count =
      corpus_size && out.counts.tokens > 0
          ? static_cast<double>(*corpus_size) / static_cast<double>(out.counts.tokens)
          : 1.0;
  // Below the minimum when it rounds (half away from zero) to less; compared
  // unrounded, as a huge scale may leave the range of an integer.
  std::erase_if(merged, [&](const auto& entry) {
    // With minimum 1 and 0.4 occurrences per count, a count of 1 is dropped (0.4 < 0.5) and a
    // count of 2 kept (0.8); without a corpus size the factor is 1. The minimum applies to a
    // word's merged count, not to each form.
    const bool below = static_cast<double>(entry.second) * occurrences_per_count <
                       static_cast<double>(minimum) - 0.5;
    out.counts.below_minimum += below ? 1 : 0;
    return below;
  });
  out.words = std::move(merged);
  out.counts.words = static_cast<std::int64_t>(out.words.size());
  return out;
}

struct FrequencyRow {
  double per_tokens = 0;  // summed over the lists that have the word
  int sources = 0;
  // The stored count: a word a list has counts at least 1, however rare.
  std::int64_t count() const {
    // Bit 1 alone means only the word lists have the word, stored as 0; otherwise the rounded
    // value is lifted to at least 1, so 0.3 is stored as 1 and 2.5 as 3.
    if ((sources & ~1) == 0) return 0;
    return std::max<std::int64_t>(1, std::llround(per_tokens));
  }
};

struct FrequencyTable {
  // Ordered by the bytes of the word, so write_frequencies and the derived tables receive words in
  // byte order.
  std::map<std::string, FrequencyRow, std::less<>> rows;
  std::vector<FrequencyCounts> counts;
  std::vector<std::pair<std::string, std::string>> meta;
};

// Bit 1 belongs to the word lists, so "words" is refused as a frequency-list name.
std::optional<int> frequency_bit(std::string_view name) {
  for (const auto& source : kFrequencySources) {
    if (source.name == name && source.bit != 1) return source.bit;
  }
  return std::nullopt;
}

Result<FrequencyTable> merge_frequencies(const DictionarySources& sources, const WordList& words,
                                         const WordList* more) {
  std::vector<FrequencyWords> lists;
  // `seen` collects the bits of the lists already read, so a repeated name is refused.
  int seen = 0;
  for (const FrequencyList& list : sources.frequencies) {
    const auto bit = frequency_bit(list.name);
    if (!bit) {
      // The error names every frequency source except "words", in kFrequencySources order.
      std::string known;
      for (const auto& source : kFrequencySources) {
        if (source.bit == 1) continue;
        known += (known.empty() ? "" : ", ") + std::string(source.name);
      }
      return fail("unknown frequency list \"" + list.name + "\" (known: " + known + ")");
    }
    if ((seen & *bit) != 0) return fail("frequency list \"" + list.name + "\" given twice");
    seen |= *bit;
    lists.push_back(read_frequencies(list, *bit, sources.minimum_occurrences));
    // Only this token-sum failure carries ErrorCode::InvalidInput; the name failures are raised
    // without a code.
    if (lists.back().too_many_tokens) {
      return fail(ErrorCode::InvalidInput,
                  "frequency list \"" + list.name + "\": its counts add up to more than 10^18");
    }
  }

  FrequencyTable table;
  for (const WordList* list : {&words, more}) {
    if (!list) continue;
    // Every word the word lists give has a row: a word the frequency lists
    // would not take (hunspell-bn has a few slips like আঁাখ) keeps its spelling.
    for (const auto word : list->words) {
      const auto normal = word_form::normalize(word);
      table.rows[normal ? *normal : std::string(word)].sources |= 1;
    }
  }
  std::string described = "1 words";
  for (FrequencyWords& list : lists) {
    // Each list is scaled by its own sum of counts, not its corpus size, which only decides the
    // minimum: counts adding up to 2·10^8 turn a count of 50 into 25 per 100 million. A list whose
    // counts add up to 0 adds nothing.
    const double scale =
        list.counts.tokens > 0 ? kPerTokens / static_cast<double>(list.counts.tokens) : 0.0;
    for (auto& [word, count] : list.words) {
      FrequencyRow& row = table.rows[word];
      row.sources |= list.bit;
      row.per_tokens += static_cast<double>(count) * scale;
    }
    // `described` ends as, for example, "1 words; 2 unilex; 4 opensubtitles", one entry per list
    // in the order given.
    described += "; " + std::to_string(list.bit) + " " + list.counts.name;
    table.meta.emplace_back("frequency." + list.counts.name + ".tokens",
                            std::to_string(list.counts.tokens));
    table.counts.push_back(std::move(list.counts));
  }
  table.meta.emplace_back("frequency.sources", described);
  table.meta.emplace_back("frequency.count",
                          "occurrences per 100 million tokens of each list, summed over the lists");
  table.meta.emplace_back("frequency.minimum", std::to_string(sources.minimum_occurrences));
  return table;
}

// Runs after write has committed, in its own transaction; the "frequency.*" meta rows go in
// together with the rows.
Status write_frequencies(sqlite::Database& db, const FrequencyTable& table) {
  if (auto s = db.exec(kFrequenciesTable); !s) return s;
  if (auto s = db.exec("BEGIN"); !s) return s;
  for (const auto& [key, value] : table.meta) {
    if (auto s = insert_pair(db, kInsertMeta, key, value); !s) return s;
  }
  for (const auto& [word, row] : table.rows) {
    sqlite::Query query(db, kInsertFrequency);
    if (!query || !query.bind(1, word) || !query.bind(2, row.count()) ||
        !query.bind(3, static_cast<std::int64_t>(row.sources)) || query.step() != SQLITE_DONE) {
      return fail(db.error_text());
    }
  }
  return db.exec("COMMIT");
}

// The sources read and checked, before anything is written.
struct ReadSources {
  WordList words;
  std::optional<WordList> more;
  std::optional<Table> autocorrect;
  std::optional<Table> suffixes;
  std::optional<FrequencyTable> frequencies;
};

Result<ReadSources> read_sources(const DictionarySources& sources) {
  ReadSources read;
  read.words = read_words(sources.words);
  // An empty main list fails before any other source is read.
  if (read.words.words.empty()) {
    return fail(ErrorCode::InvalidInput, "the word list holds no Bengali word");
  }
  if (sources.more) {
    read.more = read_words(*sources.more);
    // Relies on read_words having sorted both lists.
    drop_main_words(*read.more, read.words);
  }
  if (sources.autocorrect) read.autocorrect = read_table(*sources.autocorrect, phonetic_text);
  if (sources.suffixes) {
    read.suffixes =
        read_table(*sources.suffixes, [](std::string_view v) { return bengali_word(v); });
  }
  if (!sources.frequencies.empty()) {
    auto merged = merge_frequencies(sources, read.words, read.more ? &*read.more : nullptr);
    if (!merged) return merged.failure();
    read.frequencies = std::move(merged).value();
  }
  return read;
}

Status write_derived(sqlite::Database& db, const DerivedTable& table, const WordCounts& words) {
  // Encoded before the table is created, from the same word counts every derived table receives.
  const std::string bytes = table.encode(words);
  const std::string create =
      "CREATE TABLE " + table.table + " (name TEXT PRIMARY KEY, data BLOB NOT NULL)";
  if (Status created = db.exec(create.c_str()); !created) return created;
  const std::string sql = "INSERT INTO " + table.table + " (name, data) VALUES (?1, ?2)";
  // The statement comes from the connection and is not finalised here; `bytes` and the row name
  // are bound uncopied (SQLITE_STATIC), so the statement is reset and its bindings cleared before
  // this returns and `bytes` is destroyed.
  sqlite3_stmt* insert = db.prepared(sql);
  if (!insert) return fail(db.error_text());
  sqlite3_bind_text64(insert, 1, table.row.data(), table.row.size(), SQLITE_STATIC, SQLITE_UTF8);
  sqlite3_bind_blob64(insert, 2, bytes.data(), bytes.size(), SQLITE_STATIC);
  const int rc = sqlite3_step(insert);
  sqlite3_reset(insert);
  sqlite3_clear_bindings(insert);
  if (rc != SQLITE_DONE) return fail(db.error_text());
  return success();
}

Status write_tables(const DictionarySources& sources, const ReadSources& read,
                    const std::string& out, const BuildProgress& progress) {
  auto opened = sqlite::Database::open(out, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  if (!opened) return opened.failure();
  sqlite::Database& db = opened.value();
  if (auto s = write(db, sources, read.words, read.more ? &*read.more : nullptr,
                     read.autocorrect ? &*read.autocorrect : nullptr,
                     read.suffixes ? &*read.suffixes : nullptr, progress);
      !s) {
    return s;
  }
  // Without frequency lists the build ends here, so derived tables are skipped even when given.
  if (!read.frequencies) return success();
  if (auto s = write_frequencies(db, *read.frequencies); !s) return s;
  if (sources.derived.empty()) return success();
  WordCounts words;
  words.reserve(read.frequencies->rows.size());
  // Each derived table gets every row of `frequencies` in byte order with its stored count, 0 for
  // words only the word lists have.
  for (const auto& [word, row] : read.frequencies->rows) words.emplace_back(word, row.count());
  for (const DerivedTable& table : sources.derived) {
    if (auto s = write_derived(db, table, words); !s) return s;
  }
  return success();
}

BuildReport report_of(ReadSources& read) {
  const auto written = [](const SourceCounts& counts, std::size_t rows) {
    SourceCounts c = counts;
    c.written = static_cast<std::int64_t>(rows);
    return c;
  };
  BuildReport report;
  report.words = written(read.words.counts, read.words.words.size());
  if (read.more) report.more = written(read.more->counts, read.more->words.size());
  if (read.autocorrect) {
    report.autocorrect = written(read.autocorrect->counts, read.autocorrect->rows.size());
  }
  if (read.suffixes) report.suffixes = written(read.suffixes->counts, read.suffixes->rows.size());
  if (read.frequencies) {
    // Moves the frequency counts out of `read`, so this runs once, after everything is written;
    // `written` is the number of rows kept for each source.
    report.frequencies = std::move(read.frequencies->counts);
    report.frequency_rows = static_cast<std::int64_t>(read.frequencies->rows.size());
  }
  return report;
}

}  // namespace

Result<BuildReport> build_dictionary(const DictionarySources& sources, const std::string& out,
                                     const BuildProgress& progress) {
  // Every source is parsed and checked before the output is opened, so refused input returns
  // before any file is created.
  auto read = read_sources(sources);
  if (!read) return read.failure();
  if (auto written = write_tables(sources, *read, out, progress); !written) {
    return written.failure();
  }
  return report_of(*read);
}

}  // namespace varnel
