// varnel dict build|info|lookup|contains|path: building and querying
// dictionary files.
// varnel user [--db FILE | --folder DIR] COMMAND: the user database's lists,
// learned words and word pairs.
//
// The default dictionary is the one the build writes, or the installed one
// (default_paths.hpp).
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.hpp"
#include "cli/default_paths.hpp"
#include "cli/output_file.hpp"
#include "cli/text_input.hpp"
#include "rows/dictionary_tables.hpp"
#include "spelling/model.hpp"
#include "store/dictionary.hpp"
#include "store/dictionary_builder.hpp"
#include "store/user_data.hpp"

namespace varnel::cli {

namespace fs = std::filesystem;

namespace {

// The default dictionary (see default_paths.hpp); before the build has written
// it (or the package installed it), the place it belongs.
std::string default_dictionary_path() {
  // An existing dictionary comes first; otherwise the place it belongs is returned, so opening it
  // later fails with a message that names that path.
  if (auto path = default_dictionary()) return *path;
  return default_dictionary_place();
}

// fwrite writes exactly size bytes, so text without a terminating NUL is printed whole.
void print(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void error(const std::string& message) { std::fprintf(stderr, "varnel: %s\n", message.c_str()); }

std::optional<Dictionary> open_dictionary(const std::string& path) {
  std::error_code ec;
  // A folder is caught before opening so the message says what is wrong. If the check itself
  // errors, the path counts as not a folder and opening goes ahead.
  if (fs::is_directory(path, ec)) {
    error(path + ": a folder, not a dictionary file");
    return std::nullopt;
  }
  auto dictionary = Dictionary::open(path);
  if (!dictionary) {
    error(path + ": " + dictionary.error());
    return std::nullopt;
  }
  return std::move(dictionary).value();
}

// Lists only the nonzero reasons. not_utf8 2 and duplicates 5 give " (skipped: 2 not UTF-8, 5
// repeated)". When skipped() is 0 the result is empty.
std::string skipped(const SourceCounts& counts) {
  if (counts.skipped() == 0) return "";
  std::string text = " (skipped";
  const std::pair<std::int64_t, std::string> reasons[] = {
      {counts.not_utf8, "not UTF-8"},
      {counts.malformed, "not Bengali text or not a table row"},
      {counts.duplicates, "repeated"},
      {counts.too_long, "longer than " + std::to_string(kMaxWordChars) + " characters"}};
  const char* separator = ": ";
  for (const auto& [n, reason] : reasons) {
    if (n == 0) continue;
    text += separator + std::to_string(n) + " " + reason;
    separator = ", ";
  }
  return text + ")";
}

std::string frequency_line(const FrequencyCounts& f) {
  std::string text = "frequency list " + f.name + ": " + std::to_string(f.words) + " words from " +
                     std::to_string(f.forms) + " forms, " + std::to_string(f.tokens) + " tokens";
  const std::pair<std::int64_t, const char*> reasons[] = {
      {f.not_utf8, "not UTF-8"},
      {f.not_word, "not Bengali words"},
      {f.below_minimum, "below the minimum count"},
      {f.merged, "merged into an equal spelling"},
      {f.malformed, "lines without a count"},
      {f.too_large, "counts above 10^15"}};
  const char* separator = " (";
  for (const auto& [n, reason] : reasons) {
    if (n == 0) continue;
    text += separator + std::to_string(n) + " " + reason;
    separator = ", ";
  }
  // The separator doubles as a flag: after the first reason it is ", ", so the closing parenthesis
  // is added only when a reason was written. Words 10, forms 12, tokens 300 and merged 2 give "...
  // 300 tokens (2 merged into an equal spelling)".
  return text + (separator[0] == ',' ? ")\n" : "\n");
}

// Empty strings mean "not given". license and snapshot are optional so that a value given as an
// empty string stays distinct from an absent one, and with_defaults fills only the absent ones.
struct BuildOptions {
  std::string words;
  std::vector<std::string> frequencies;  // NAME=FILE
  std::int64_t minimum_occurrences = 1;
  std::string more;
  std::string autocorrect;
  std::string suffixes;
  std::optional<std::string> license;
  std::optional<std::string> snapshot;
  std::string out;
  bool force = false;
};

// `varnel dict build` without --words rebuilds the default dictionary from
// the sources the build uses, when run from the build tree; options given
// explicitly still apply.
BuildOptions with_defaults(BuildOptions options) {
  // Once --words is given the build is the caller's own: no build-tree source is mixed in, not
  // even the output path.
  if (!options.words.empty()) return options;
  const auto sources = build_tree_sources();
  if (!sources) return options;
  options.words = sources->words;
  if (options.autocorrect.empty()) options.autocorrect = sources->autocorrect;
  if (options.suffixes.empty()) options.suffixes = sources->suffixes;
  if (!options.license) options.license = sources->license;
  if (!options.snapshot) options.snapshot = sources->snapshot;
  // Any --frequencies replaces both default lists rather than adding to them.
  if (options.frequencies.empty()) options.frequencies = sources->frequencies;
  if (options.out.empty()) options.out = sources->out;
  return options;
}

// What an installed program says when asked to build without sources: it has
// none, so it names them and where they come from.
constexpr const char* kSourcesNeeded =
    "dict build needs --words FILE and -o OUT. The default dictionary is built from:\n"
    "  --words /usr/share/hunspell/bn_BD.dic   (Debian package hunspell-bn)\n"
    "  --autocorrect data/dictionary/autocorrect.tsv, --suffixes data/dictionary/suffixes.tsv\n"
    "  --frequencies unilex=data/wordlists/bn-unilex.txt\n"
    "  --frequencies opensubtitles=data/wordlists/bn-opensubtitles2018.txt\n"
    "  (the data/ files are in Varnel's source repository; data/wordlists/README.md says where "
    "the lists come from)\n"
    "The installed default dictionary is in the package varnel-data.";

int run_build(const BuildOptions& options) {
  // Status 2 marks a usage problem; 1 marks a file that could not be read or written.
  if (options.words.empty() || options.out.empty()) {
    error(kSourcesNeeded);
    return 2;
  }
  DictionarySources sources;
  // An empty path also gives nullopt, but callers skip empty paths before calling, so nullopt from
  // load means read_file failed and already printed why.
  auto load = [](const std::string& path) -> std::optional<std::string> {
    if (path.empty()) return std::nullopt;
    return read_file(path);  // prints its own message
  };
  auto words = load(options.words);
  if (!words) return 1;
  sources.words = std::move(*words);
  // Each pair points at an option and the sources member it fills, so one loop reads every
  // optional table and stops at the first unreadable file.
  for (auto [path, slot] : {std::pair{&options.more, &sources.more},
                            std::pair{&options.autocorrect, &sources.autocorrect},
                            std::pair{&options.suffixes, &sources.suffixes}}) {
    if (path->empty()) continue;
    *slot = load(*path);
    if (!*slot) return 1;
  }
  for (const std::string& given : options.frequencies) {
    const auto equals = given.find('=');
    // Rejects a missing '=', an empty name ("=f.txt") and an empty file ("unilex="). The split is
    // at the first '=', so "a=b=c" names list "a" with file "b=c".
    if (equals == std::string::npos || equals == 0 || equals + 1 == given.size()) {
      error("--frequencies takes NAME=FILE, not \"" + given + "\"");
      return 2;
    }
    auto text = load(given.substr(equals + 1));
    if (!text) return 1;
    sources.frequencies.push_back({given.substr(0, equals), std::move(*text)});
  }
  sources.minimum_occurrences = options.minimum_occurrences;
  sources.license = options.license;
  sources.snapshot = options.snapshot;
  sources.derived = rank::dictionary_tables();

  BuildProgress progress;
  // Progress is drawn only on a terminal, because each \r-led update rewrites one line there but
  // would pile up in a redirected log.
  if (::isatty(STDERR_FILENO)) {
    progress = [](std::int64_t done, std::int64_t total) {
      std::fprintf(stderr, "\rvarnel: writing words %lld/%lld", static_cast<long long>(done),
                   static_cast<long long>(total));
      if (done == total) std::fputc('\n', stderr);
    };
  }
  // The timing covers starting the replacement, the build and the commit.
  const auto start = std::chrono::steady_clock::now();
  // Through a symbolic link, the file it names is rebuilt and the link stays.
  ReplaceOptions replacing;
  replacing.force = options.force;
  // The build writes into the replacement's temporary path, and the target changes only on commit.
  // A failed build therefore leaves the old file as it was, which the error below reports.
  auto out = Replacement::begin(options.out, replacing);
  if (!out) {
    error(out.error());
    return 1;
  }
  const auto report = build_dictionary(sources, out->temporary_path(), progress);
  if (!report) {
    error(report.error() + "; nothing was written to " + options.out);
    return 1;
  }
  if (auto replaced = out->commit(); !replaced) {
    error(replaced.error());
    return 1;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const BuildReport& r = report.value();
  // to_string prints six decimals and substr keeps four characters: 2.718281 shows "2.71",
  // 12.500000 shows "12.5".
  std::string text =
      "wrote " + options.out + " in " + std::to_string(seconds).substr(0, 4) + " s\n";
  text += "words: " + std::to_string(r.words.written) + skipped(r.words) + "\n";
  // Counts for the optional tables are shown only when their source was given.
  if (!options.more.empty()) {
    text += "more: " + std::to_string(r.more.written) + skipped(r.more) + "\n";
  }
  if (!options.autocorrect.empty()) {
    text +=
        "autocorrections: " + std::to_string(r.autocorrect.written) + skipped(r.autocorrect) + "\n";
  }
  if (!options.suffixes.empty()) {
    text += "suffixes: " + std::to_string(r.suffixes.written) + skipped(r.suffixes) + "\n";
  }
  for (const FrequencyCounts& f : r.frequencies) text += frequency_line(f);
  if (!r.frequencies.empty()) {
    text += "frequencies: " + std::to_string(r.frequency_rows) + " words\n";
  }
  print(text);
  return 0;
}

void add_dict_build(CLI::App& dict, int& exit_code) {
  // The options live in a shared_ptr because the callback runs after add_dict_build returns, and
  // it must still reach the values the parser wrote.
  auto options = std::make_shared<BuildOptions>();
  auto* build = dict.add_subcommand("build", "Write a dictionary file from a word list and tables");
  build->add_option("--words", options->words,
                    "Word list: one word a line, or a hunspell .dic (default, from the build "
                    "tree: rebuild the default dictionary from hunspell-bn and our tables)");
  build->add_option("--more", options->more, "Second-tier word list (table `more`)");
  build->add_option("--frequencies", options->frequencies,
                    "Word-frequency list NAME=FILE, NAME unilex or opensubtitles; repeatable "
                    "(table `frequencies`)");
  build
      ->add_option("--min-occurrences", options->minimum_occurrences,
                   "Fewest occurrences in a frequency list for a form to count (default 1)")
      ->check(CLI::NonNegativeNumber);
  build->add_option("--autocorrect", options->autocorrect, "Autocorrections: roman TAB phonetic");
  build->add_option("--suffixes", options->suffixes, "Suffixes: roman TAB Bengali");
  build->add_option("--license", options->license, "Text of the meta row \"license\"");
  build->add_option("--snapshot", options->snapshot, "Text of the meta row \"snapshot\"");
  build->add_option("-o,--output", options->out, "Dictionary file to write");
  build->add_flag("--force", options->force, "Replace the file even if it is write-protected");
  // Defaults are applied in the callback, after every option is parsed, so explicit values are
  // already present and win.
  build->callback([options, &exit_code] { exit_code = run_build(with_defaults(*options)); });
}

// The frequency table of `varnel dict info`: its rows and total, and the
// words each source gave.
std::string frequency_info(const Dictionary& dictionary) {
  if (!dictionary.has_frequencies()) return "frequencies: none\n";
  std::int64_t rows = 0;
  std::int64_t total = 0;
  bool beyond = false;        // the total passed the largest 64-bit count
  std::int64_t negative = 0;  // rows no build writes: left out of the total
  std::int64_t by_source[std::size(kFrequencySources)] = {};
  // A row adds to every source whose bit is set, so a word from both lists counts under both, and
  // the per-source lines can sum to more than rows.
  dictionary.for_each_frequency([&](std::string_view, std::int64_t count, int sources) {
    ++rows;
    if (count < 0) {
      ++negative;
    } else if (__builtin_add_overflow(total, count, &total)) {
      total = INT64_MAX;
      beyond = true;
    }
    for (std::size_t i = 0; i < std::size(kFrequencySources); ++i) {
      if ((sources & kFrequencySources[i].bit) != 0) ++by_source[i];
    }
  });
  std::string text = "frequencies: " + std::to_string(rows) + " words, total count " +
                     (beyond ? "above " : "") + std::to_string(total) +
                     " (per 100 million tokens of each list)\n";
  if (negative > 0) {
    text += "  " + std::to_string(negative) + " words with a negative count (left out)\n";
  }
  for (std::size_t i = 0; i < std::size(kFrequencySources); ++i) {
    text += "  from " + std::string(kFrequencySources[i].name) + ": " +
            std::to_string(by_source[i]) + "\n";
  }
  if (const auto described = dictionary.meta("frequency.sources")) {
    text += "  sources: " + *described + "\n";
  }
  return text;
}

// The spelling model of `varnel dict info`: its size, or why typing goes on
// without it.
std::string spelling_info(const Dictionary& dictionary) {
  const std::optional<std::string> bytes = dictionary.spelling_model();
  if (!bytes) return "spelling model: none\n";
  const auto model = spelling::Model::from_bytes(*bytes);
  // A stored model that does not parse only changes this line; info still prints everything and
  // keeps exit status 0.
  if (!model) return "spelling model: " + model.error() + "\n";
  return "spelling model: " + std::to_string(model->ngrams()) + " letter sequences, " +
         std::to_string(model->contexts()) + " contexts\n";
}

void add_dict_queries(CLI::App& dict, int& exit_code) {
  // The dict command takes exactly one subcommand, so these two strings are shared and each
  // callback sees only what its own options filled.
  auto file = std::make_shared<std::string>();
  auto text = std::make_shared<std::string>();

  auto* info = dict.add_subcommand(
      "info",
      "Describe a dictionary file (default: the built one); exits 2 when it cannot be read");
  info->add_option("file", *file, "Dictionary file");
  info->callback([file, &exit_code] {
    const std::string path = file->empty() ? default_dictionary_path() : *file;
    const auto dictionary = open_dictionary(path);
    if (!dictionary) {
      exit_code = 2;
      return;
    }
    const auto read = dictionary->read_info();
    if (!read) {
      error(path + ": cannot read the tables: " + read.error());
      exit_code = 2;
      return;
    }
    const DictionaryInfo& i = *read;
    print("file: " + path + "\nlicense: " + i.license +
          "\nsnapshot: " + i.snapshot.value_or("(none)") + "\nwords: " + std::to_string(i.words) +
          "\nsuffixes: " + std::to_string(i.suffixes) +
          "\nautocorrections: " + std::to_string(i.autocorrections) + "\n" +
          frequency_info(*dictionary) + spelling_info(*dictionary));
  });

  auto* lookup = dict.add_subcommand(
      "lookup",
      "Print up to 10 words starting with PREFIX; exits 2 when the dictionary cannot be read");
  lookup->add_option("--dictionary", *file, "Dictionary file (default: the built one)");
  lookup->add_option("prefix", *text, "Bengali prefix")->required();
  lookup->callback([file, text, &exit_code] {
    // The prefix's encoding is checked before any file is opened, so bad input gives status 1
    // rather than the 2 of an unreadable dictionary.
    if (!check_utf8(*text, "PREFIX")) {
      exit_code = 1;
      return;
    }
    const std::string path = file->empty() ? default_dictionary_path() : *file;
    const auto dictionary = open_dictionary(path);
    if (!dictionary) {
      exit_code = 2;
      return;
    }
    // At most 10 words, as the help text promises.
    const auto words = dictionary->read_starting_with(*text, 10);
    if (!words) {
      error(path + ": cannot read the words: " + words.error());
      exit_code = 2;
      return;
    }
    std::string out;
    for (const auto& word : *words) out += word + "\n";
    print(out);
  });

  auto* contains = dict.add_subcommand(
      "contains", "Exit 0 when WORD is in the dictionary, 1 when not, 2 on errors");
  contains->add_option("--dictionary", *file, "Dictionary file (default: the built one)");
  contains->add_option("word", *text, "Bengali word")->required();
  contains->callback([file, text, &exit_code] {
    // 1 answers the question; 2 says it could not be asked.
    const std::string path = file->empty() ? default_dictionary_path() : *file;
    const auto dictionary = open_dictionary(path);
    if (!dictionary) {
      exit_code = 2;
      return;
    }
    const auto found = dictionary->read_contains(*text);
    if (!found) error(path + ": cannot read the words: " + found.error());
    // A read error gives 2, a found word 0, and an absent word 1.
    exit_code = !found ? 2 : *found ? 0 : 1;
  });

  auto* path = dict.add_subcommand("path", "Print where the default dictionary is");
  path->callback([&exit_code] {
    const std::string where = default_dictionary_path();
    print(where + "\n");
    std::error_code ec;
    // The place is printed even when nothing is there. Then status 1 and a hint follow, chosen by
    // whether this binary belongs to the build tree.
    if (!fs::is_regular_file(where, ec)) {
      error(run_from_build_tree()
                ? "the default dictionary has not been built yet (cmake --build ... --target "
                  "varnel_dictionary)"
                : "the default dictionary is not installed (the package varnel-data has it)");
      exit_code = 1;
    }
  });
}

// ---- varnel user ----

struct UserOptions {
  std::string db;
  std::string folder;
  std::string list;
  std::string key;
  std::string value;
  std::string file;
  std::string out;
  bool force = false;
};

// $XDG_DATA_HOME/varnel, else ~/.local/share/varnel; nullopt (with a
// message) when neither names an absolute folder: the store is never made in
// whatever folder the command happens to run in.
std::optional<fs::path> default_user_folder() {
  // Only an absolute value counts, so an empty or relative XDG_DATA_HOME falls through to HOME.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
    return fs::path(xdg) / "varnel";
  }
  if (const char* home = std::getenv("HOME"); home && *home == '/') {
    return fs::path(home) / ".local" / "share" / "varnel";
  }
  error(
      "cannot find the user folder: neither HOME nor XDG_DATA_HOME names a folder; give --db "
      "FILE or --folder DIR");
  return std::nullopt;
}

// Commands that only read open the store read-only: they never write, and
// work on a file that cannot be written. Before the store exists they read
// an empty one (in memory) instead of creating it.
std::optional<UserData> open_user(const UserOptions& options, bool writes) {
  std::string path = options.db;
  if (path.empty()) {
    // folder starts as the --folder value; only when that is empty is the default consulted, which
    // can fail after printing its own message.
    std::optional<fs::path> folder = fs::path(options.folder);
    if (options.folder.empty()) folder = default_user_folder();
    if (!folder) return std::nullopt;
    std::error_code ec;
    if (writes) {
      // Only writing commands create the folder; reading leaves the filesystem as it is.
      fs::create_directories(*folder, ec);
      if (ec) {
        error("cannot create the folder " + folder->string() + ": " + ec.message());
        return std::nullopt;
      }
    }
    // Reading never renames an older "user.db"; it reads it where it is.
    path = (writes ? user_db(*folder) : existing_user_db(*folder)).string();
  }
  std::error_code ec;
  // "file:" URIs go to SQLite untouched, since exists() cannot judge them. An exists() error sets
  // ec and counts as not missing, so the read-only open reports the real problem.
  const bool missing = !path.starts_with("file:") && !fs::exists(path, ec) && !ec;
  // Writers open or create the file. A reader of a missing store gets an empty in-memory database,
  // so lists and counts read as empty instead of failing.
  auto user = writes    ? UserData::open(path)
              : missing ? UserData::open(":memory:")
                        : UserData::open_read_only(path);
  if (!user) {
    std::string why = user.error();
    // When the path is a folder, that plain reason replaces the library's error text.
    if (fs::is_directory(path, ec)) why = "it is a folder";
    error("cannot open the user database " + path + ": " + why);
    return std::nullopt;
  }
  // A change is made only to a sound file: SQLite would take writes beside
  // damaged pages, and a write may build on them.
  if (writes) {
    if (const Status sound = user->check_integrity(); !sound) {
      error("nothing was changed in " + path + ": " + sound.error() +
            " (varnel user check shows what SQLite finds)");
      return std::nullopt;
    }
  }
  return std::move(user).value();
}

std::optional<List> parse_list(const std::string& name) {
  const auto list = List::parse(name);
  // The nullopt is returned after the message, so the caller only sets the status.
  if (!list) error("unknown list \"" + name + "\" (words, autocorrect, shortcuts or choices)");
  return list;
}

ReplaceOptions forcing(bool force) {
  ReplaceOptions options;
  options.force = force;
  return options;
}

// Registers `varnel user NAME` running `body(options, user)`; the list
// argument is parsed first when `takes_list`. Only a command that `writes`
// may change the file.
template <class Body>
CLI::App* user_command(CLI::App& user, const std::shared_ptr<UserOptions>& options, int& exit_code,
                       const char* name, const char* help, bool takes_list, bool writes,
                       Body body) {
  auto* command = user.add_subcommand(name, help);
  if (takes_list) {
    command->add_option("list", options->list, "words, autocorrect, shortcuts or choices")
        ->required();
  }
  command->callback([options, &exit_code, takes_list, writes, body] {
    std::optional<List> list;
    // The list name is checked before the store opens, so an unknown name fails without touching
    // any file.
    if (takes_list && !(list = parse_list(options->list))) {
      exit_code = 1;
      return;
    }
    // key and value are checked for every command; commands that never set them pass their empty
    // defaults.
    for (const auto* text : {&options->key, &options->value}) {
      if (!check_utf8(*text, "the argument")) {
        exit_code = 1;
        return;
      }
    }
    auto store = open_user(*options, writes);
    if (!store) {
      exit_code = 1;
      return;
    }
    // Commands without a list get List::Words, and their bodies leave the List argument unnamed
    // and unused.
    exit_code = body(*store, list.value_or(List::Words), *options);
  });
  return command;
}

// Prints a failed read of `table` and gives the exit status 1: an empty
// answer is never printed for a table that could not be read.
int cannot_read(std::string_view table, const std::string& why) {
  error("cannot read " + std::string(table) + ": " + why);
  return 1;
}

// Says how many rows of `table` were left out as no entry (exit status 1), or
// gives 0 when none was.
int unreadable(std::string_view table, std::int64_t rows) {
  // Returning 0 or 1 lets a body end with this call: its output is already printed, and the status
  // still reports the rows left out.
  if (rows == 0) return 0;
  error(std::to_string(rows) + " rows of " + std::string(table) +
        " were left out: their key or value is not text an entry can hold (not UTF-8, or with "
        "a NUL byte)");
  return 1;
}

int unreadable(List list, std::int64_t rows) { return unreadable(list.table(), rows); }

// Prints a failed change and gives the exit status 1.
int failed(const std::string& what, const Status& status) {
  error(what + ": " + status.error());
  return 1;
}

// With no reasons, the text is "added 5, rejected 0". Each reason adds "N why", joined by "; "
// inside one pair of parentheses.
std::string import_report(const ImportCounts& counts) {
  std::string text =
      "added " + std::to_string(counts.added) + ", rejected " + std::to_string(counts.rejected);
  const char* separator = " (";
  for (const auto& [why, n] : counts.reasons) {
    text += separator + std::to_string(n) + " " + explain_rejection(why);
    separator = "; ";
  }
  return text + (counts.reasons.empty() ? "\n" : ")\n");
}

void add_user(CLI::App& app, int& exit_code) {
  auto options = std::make_shared<UserOptions>();
  auto* user = app.add_subcommand("user", "Edit the user database: lists, learned words, pairs");
  // Exactly one user subcommand must be given.
  user->require_subcommand(1);
  auto* db = user->add_option("--db", options->db, "User database file");
  user->add_option("--folder", options->folder,
                   "Folder holding user.sqlite (default: $XDG_DATA_HOME/varnel)")
      ->excludes(db);

  auto* add =
      user_command(*user, options, exit_code, "add", "Add or replace an entry", true, true,
                   [](UserData& u, List list, const UserOptions& o) {
                     // An empty value reaches add as it is; the help says words take no value.
                     const auto added = u.add(list, o.key, o.value);
                     if (added) return 0;
                     error("cannot add to " + std::string(list.table()) + ": " + added.error());
                     return 1;
                   });
  add->add_option("key", options->key, "Key")->required();
  add->add_option("value", options->value, "Value (not for words)");

  auto* get = user_command(*user, options, exit_code, "get", "Print the value of KEY", true, false,
                           [](UserData& u, List list, const UserOptions& o) {
                             const auto value = u.read_value(list, o.key);
                             if (!value) return cannot_read(list.table(), value.error());
                             if (!*value) {
                               error("no entry \"" + o.key + "\" in " + std::string(list.table()));
                               return 1;
                             }
                             print(**value + "\n");
                             return 0;
                           });
  get->add_option("key", options->key, "Key")->required();

  auto* remove = user_command(
      *user, options, exit_code, "remove", "Remove the entry KEY", true, true,
      [](UserData& u, List list, const UserOptions& o) {
        const auto removed = u.remove(list, o.key);
        if (removed) return 0;
        // A missing key gets the same message as get, not the library's error text; both give
        // status 1.
        if (removed.code() == ErrorCode::NotFound) {
          error("no entry \"" + o.key + "\" in " + std::string(list.table()));
          return 1;
        }
        return failed("cannot remove \"" + o.key + "\" from " + std::string(list.table()), removed);
      });
  remove->add_option("key", options->key, "Key")->required();

  user_command(*user, options, exit_code, "list", "Print every entry, in key order", true, false,
               [](UserData& u, List list, const UserOptions&) {
                 const auto entries = u.read_all(list);
                 if (!entries) return cannot_read(list.table(), entries.error());
                 std::string out;
                 for (const Entry& e : entries->entries) {
                   out += e.key;
                   // Words are printed as bare keys; other lists print key, tab, value.
                   if (list != List::Words) out += "\t" + e.value;
                   out += "\n";
                 }
                 print(out);
                 // Entries that were read stay printed even when some rows were left out; only the
                 // status becomes 1.
                 return unreadable(list, entries->unreadable);
               });
  user_command(*user, options, exit_code, "count", "Print the number of entries", true, false,
               [](UserData& u, List list, const UserOptions&) {
                 const auto n = u.read_count(list);
                 if (!n) return cannot_read(list.table(), n.error());
                 print(std::to_string(*n) + "\n");
                 return 0;
               });
  user_command(*user, options, exit_code, "clear", "Remove every entry of the list", true, true,
               [](UserData& u, List list, const UserOptions&) {
                 const auto cleared = u.clear(list);
                 return cleared ? 0 : failed("cannot clear " + std::string(list.table()), cleared);
               });

  auto* exporter =
      user_command(*user, options, exit_code, "export", "Write the list as text", true, false,
                   [](UserData& u, List list, const UserOptions& o) {
                     const auto text = u.export_list(list);
                     if (!text) {
                       error("cannot read " + std::string(list.table()) + ": " + text.error());
                       return 1;
                     }
                     if (o.out.empty()) {
                       print(text->text);
                       return unreadable(list, text->unreadable);
                     }
                     // The previous export stays whole until the new one is complete.
                     const auto written = replace_file(o.out, text->text, forcing(o.force));
                     // The file was written, but the status still reports rows the export left
                     // out.
                     if (written) return unreadable(list, text->unreadable);
                     error(written.error());
                     return 1;
                   });
  exporter->add_option("-o,--output", options->out, "File to write (default: standard output)");
  exporter->add_flag("--force", options->force, "Replace the file even if it is write-protected");

  auto* importer = user_command(
      *user, options, exit_code, "import",
      "Add every entry of FILE (one a line; - for standard input) in one transaction; exits 1 "
      "when any line is rejected",
      true, true, [](UserData& u, List list, const UserOptions& o) {
        // "-" reads standard input; either reader prints its own message on failure, so only the
        // status is set here.
        std::optional<std::string> text = o.file == "-" ? read_stdin() : read_file(o.file);
        if (!text) return 1;
        const auto counts = u.import_list(list, *text);
        if (!counts) {
          error("nothing imported into " + std::string(list.table()) + ": " + counts.error());
          return 1;
        }
        print(import_report(*counts));
        // The report is printed in every case, and the status is 1 whenever at least one line was
        // rejected.
        return counts->rejected == 0 ? 0 : 1;
      });
  importer->add_option("file", options->file, "List text file")->required();

  user_command(*user, options, exit_code, "learned", "Print the learned words, most used first",
               false, false, [](UserData& u, List, const UserOptions&) {
                 std::int64_t left_out = 0;
                 // left_out is filled through the pointer with the rows that could not be returned
                 // as words.
                 const auto words = u.read_learned(&left_out);
                 if (!words) return cannot_read("learned", words.error());
                 std::string out;
                 for (const auto& word : *words) out += word + "\n";
                 print(out);
                 return unreadable("learned", left_out);
               });
  user_command(*user, options, exit_code, "forget-learned",
               "Forget every learned word and word pair", false, true,
               [](UserData& u, List, const UserOptions&) {
                 const auto forgotten = u.forget_learned();
                 return forgotten ? 0 : failed("cannot forget the learned words", forgotten);
               });
  auto* learn = user_command(*user, options, exit_code, "learn", "Record one use of WORD", false,
                             true, [](UserData& u, List, const UserOptions& o) {
                               const auto learned = u.learn_word(o.key);
                               if (learned) return 0;
                               error("not learned: " + learned.error());
                               return 1;
                             });
  learn->add_option("word", options->key, "Bengali word")->required();
  user_command(*user, options, exit_code, "check",
               "Ask SQLite whether the store is sound: prints ok, or what it finds (exit 1)", false,
               false, [](UserData& u, List, const UserOptions&) {
                 // check opens the store read-only, so it works on a write-protected file. A store
                 // that does not exist yet is checked as the empty in-memory one and prints ok.
                 const Status sound = u.check_integrity();
                 if (!sound) {
                   error(sound.error());
                   return 1;
                 }
                 print("ok\n");
                 return 0;
               });
  auto* next = user_command(*user, options, exit_code, "next",
                            "Print the words recorded after WORD, most used first", false, false,
                            [](UserData& u, List, const UserOptions& o) {
                              std::int64_t left_out = 0;
                              // At most 10 following words are read.
                              const auto words = u.read_next_words(o.key, 10, &left_out);
                              if (!words) return cannot_read("pairs", words.error());
                              std::string out;
                              for (const auto& word : *words) out += word + "\n";
                              print(out);
                              return unreadable("pairs", left_out);
                            });
  next->add_option("word", options->key, "Previous word")->required();
}

}  // namespace

void add_dict_commands(CLI::App& app, int& exit_code) {
  auto* dict = app.add_subcommand("dict", "Build and query dictionary files");
  // The dict command needs exactly one subcommand; bare "varnel dict" is a usage error.
  dict->require_subcommand(1);
  add_dict_build(*dict, exit_code);
  add_dict_queries(*dict, exit_code);
}

// Only the user command is registered here; its subcommands all share one UserOptions.
void add_user_commands(CLI::App& app, int& exit_code) { add_user(app, exit_code); }

}  // namespace varnel::cli
