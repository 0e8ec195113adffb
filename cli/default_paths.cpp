/*
 * Finds the default dictionary file and, for a binary run from its build tree, the sources that
 * rebuild it. The process's own executable path, read from /proc/self/exe, decides both: a binary
 * inside the configured build tree uses only that build's dictionary and sources. Any other binary
 * tries the data folder relative to its own bin folder, then the configured install path. Each
 * place comes from a compile-time macro, so an undefined macro drops that candidate.
 */
#include "cli/default_paths.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace varnel::cli {

namespace fs = std::filesystem;

namespace {

// This program's own file, as the system names it.
fs::path own_program() {
  std::error_code ec;
  // An error leaves an empty path, and callers take that as "unknown" rather than failing.
  return fs::read_symlink("/proc/self/exe", ec);
}

// The installed dictionary of this program's prefix: its bin folder's
// relative path to the data folder (both as configured), from where the
// program is.
std::optional<fs::path> beside_program() {
#if defined(VARNEL_BIN_TO_DATA)
  const fs::path program = own_program();
  if (program.empty()) return std::nullopt;
  // lexically_normal folds the ".." steps without touching the filesystem. With a relative path of
  // ../share, /usr/bin/../share/varnel/words.sqlite becomes /usr/share/varnel/words.sqlite.
  return (program.parent_path() / VARNEL_BIN_TO_DATA / "varnel" / "words.sqlite")
      .lexically_normal();
#else
  return std::nullopt;
#endif
}

bool is_file(const fs::path& path) {
  std::error_code ec;
  // Any error counts as "not a file", so an unreadable place is skipped like an absent one.
  return fs::is_regular_file(path, ec);
}

}  // namespace

bool run_from_build_tree() {
#if defined(VARNEL_BUILD_TREE)
  std::error_code ec;
  const fs::path program = own_program();
  // Resolving symbolic links in the configured tree lets it compare with the already resolved path
  // /proc/self/exe gives.
  const fs::path tree = fs::weakly_canonical(VARNEL_BUILD_TREE, ec);
  if (program.empty() || ec) return false;
  // Whole components are compared, not characters. Tree /b/build contains /b/build/cli/varnel, but
  // not /b/build2/varnel.
  const auto [end, at] = std::mismatch(tree.begin(), tree.end(), program.begin(), program.end());
  return end == tree.end();
#else
  return false;
#endif
}

std::optional<std::string> default_dictionary() {
#ifdef VARNEL_DEFAULT_DICTIONARY
  if (run_from_build_tree()) {
    // A build-tree binary stops here even when the file is not built yet, so it never falls back
    // to an installed copy.
    if (is_file(VARNEL_DEFAULT_DICTIONARY)) return VARNEL_DEFAULT_DICTIONARY;
    return std::nullopt;
  }
#endif
  if (const auto beside = beside_program(); beside && is_file(*beside)) return beside->string();
#ifdef VARNEL_INSTALLED_DICTIONARY
  if (is_file(VARNEL_INSTALLED_DICTIONARY)) return VARNEL_INSTALLED_DICTIONARY;
#endif
  return std::nullopt;
}

std::string default_dictionary_place() {
#ifdef VARNEL_DEFAULT_DICTIONARY
  if (run_from_build_tree()) return VARNEL_DEFAULT_DICTIONARY;
#endif
  if (const auto beside = beside_program()) return beside->string();
#ifdef VARNEL_INSTALLED_DICTIONARY
  return VARNEL_INSTALLED_DICTIONARY;
#else
  // With no configured place at all, a bare file name is returned, relative to the current folder.
  return "words.sqlite";
#endif
}

std::optional<DictionarySourcePaths> build_tree_sources() {
#if defined(VARNEL_HUNSPELL_BN) && defined(VARNEL_DICTIONARY_SOURCES) && \
    defined(VARNEL_WORDLISTS) && defined(VARNEL_DEFAULT_DICTIONARY)
  if (!run_from_build_tree()) return std::nullopt;
  return DictionarySourcePaths{
      .words = VARNEL_HUNSPELL_BN,
      .autocorrect = VARNEL_DICTIONARY_SOURCES "/autocorrect.tsv",
      .suffixes = VARNEL_DICTIONARY_SOURCES "/suffixes.tsv",
      .frequencies = {"unilex=" VARNEL_WORDLISTS "/bn-unilex.txt",
                      "opensubtitles=" VARNEL_WORDLISTS "/bn-opensubtitles2018.txt"},
      .license = VARNEL_DICTIONARY_LICENSE,
      .snapshot = VARNEL_DICTIONARY_SNAPSHOT,
      .out = VARNEL_DEFAULT_DICTIONARY,
  };
#else
  return std::nullopt;
#endif
}

}  // namespace varnel::cli
