// make_dictionary: writes the default dictionary during the build from the
// Debian word list and our curated tables. Usage:
//   make_dictionary --words FILE [--more FILE] [--autocorrect TSV]
//                   [--suffixes TSV] [--frequencies NAME=FILE]...
//                   [--min-occurrences N] [--license TEXT] [--snapshot TEXT] -o OUT
// (`varnel dict build` does the same for any sources; this tool links only
// the store and the rows, which encode the loose index and spelling model, so
// the dictionary builds even while the rest is in progress.)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "rows/dictionary_tables.hpp"
#include "store/dictionary_builder.hpp"

namespace {

std::optional<std::string> read(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int usage() {
  std::fputs(
      "usage: make_dictionary --words FILE [--more FILE] [--autocorrect TSV] [--suffixes TSV] "
      "[--frequencies NAME=FILE]... [--min-occurrences N] [--license TEXT] [--snapshot TEXT] "
      "-o OUT\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  varnel::DictionarySources sources;
  bool have_words = false;
  std::string out;
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (i + 1 >= argc) return usage();
    const char* argument = argv[++i];
    if (option == "-o") {
      out = argument;
      continue;
    }
    if (option == "--license") {
      sources.license = argument;
      continue;
    }
    if (option == "--snapshot") {
      sources.snapshot = argument;
      continue;
    }
    if (option == "--min-occurrences") {
      sources.minimum_occurrences = std::atoll(argument);
      continue;
    }
    std::string name;
    if (option == "--frequencies") {
      const char* equals = std::strchr(argument, '=');
      if (!equals) return usage();
      name.assign(argument, equals);
      argument = equals + 1;
    }
    auto text = read(argument);
    if (!text) {
      std::fprintf(stderr, "make_dictionary: cannot read %s\n", argument);
      return 1;
    }
    if (option == "--words") {
      sources.words = std::move(*text);
      have_words = true;
    } else if (option == "--more") {
      sources.more = std::move(*text);
    } else if (option == "--autocorrect") {
      sources.autocorrect = std::move(*text);
    } else if (option == "--suffixes") {
      sources.suffixes = std::move(*text);
    } else if (option == "--frequencies") {
      sources.frequencies.push_back({std::move(name), std::move(*text)});
    } else {
      return usage();
    }
  }
  if (!have_words || out.empty()) return usage();
  sources.derived = varnel::rank::dictionary_tables();
  // The builder writes where it is told: a partial file beside the output,
  // renamed over it once complete.
  const std::string partial = out + ".partial";
  std::remove(partial.c_str());
  const auto report = varnel::build_dictionary(sources, partial);
  if (!report || std::rename(partial.c_str(), out.c_str()) != 0) {
    std::fprintf(stderr, "make_dictionary: %s\n",
                 report ? ("cannot write " + out).c_str() : report.error().c_str());
    std::remove(partial.c_str());
    return 1;
  }
  const auto& r = report.value();
  // Our own tables must be clean: a line we wrote that the builder skips is
  // a mistake to fix, not to ship.
  if (r.autocorrect.skipped() > 0 || r.suffixes.skipped() > 0) {
    std::fprintf(stderr,
                 "make_dictionary: %lld autocorrect and %lld suffix lines are malformed, "
                 "not UTF-8 or repeated\n",
                 static_cast<long long>(r.autocorrect.skipped()),
                 static_cast<long long>(r.suffixes.skipped()));
    std::remove(out.c_str());
    return 1;
  }
  std::printf("wrote %s: %lld words (%lld lines skipped), %lld autocorrections, %lld suffixes\n",
              out.c_str(), static_cast<long long>(r.words.written),
              static_cast<long long>(r.words.skipped()),
              static_cast<long long>(r.autocorrect.written),
              static_cast<long long>(r.suffixes.written));
  for (const auto& f : r.frequencies) {
    std::printf(
        "  frequency list %s: %lld words from %lld forms (%lld not Bengali words, %lld below "
        "the minimum, %lld merged)\n",
        f.name.c_str(), static_cast<long long>(f.words), static_cast<long long>(f.forms),
        static_cast<long long>(f.not_word), static_cast<long long>(f.below_minimum),
        static_cast<long long>(f.merged));
  }
  if (!r.frequencies.empty()) {
    std::printf("  frequencies: %lld words\n", static_cast<long long>(r.frequency_rows));
  }
  return 0;
}
