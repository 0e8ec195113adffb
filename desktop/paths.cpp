/*
 * Resolves the dictionary and user-store locations from environment variables, falling back to the
 * built-in install path and the XDG defaults.
 */
#include "varnel_desktop.hpp"

#include <cstdlib>
#include <sstream>
#include <system_error>

namespace varnel::desktop {

namespace fs = std::filesystem;

std::string dictionary_path() {
  if (const char* env = std::getenv("VARNEL_DICTIONARY"); env != nullptr && *env != '\0') {
    return env;
  }
  // The error_code overloads make an unreadable path count as absent instead of throwing.
  std::error_code ec;
  if (fs::exists(VARNEL_INSTALLED_DICTIONARY, ec)) return VARNEL_INSTALLED_DICTIONARY;
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  std::istringstream list(dirs != nullptr && *dirs != '\0' ? dirs : "/usr/local/share:/usr/share");
  for (std::string dir; std::getline(list, dir, ':');) {
    // Relative entries are ignored, and so are the empty ones left by a doubled or trailing colon.
    if (dir.empty() || dir.front() != '/') continue;
    const fs::path candidate = fs::path(dir) / "varnel" / "words.sqlite";
    if (fs::exists(candidate, ec)) return candidate.string();
  }
  // When nothing is found the install path is returned anyway, so the caller still has a path to
  // open or report.
  return VARNEL_INSTALLED_DICTIONARY;
}

std::optional<fs::path> user_data_folder() {
  // An empty or relative value is skipped, so only absolute folders are used.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/') {
    return fs::path(xdg) / "varnel";
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') {
    return fs::path(home) / ".local" / "share" / "varnel";
  }
  return std::nullopt;
}

frontend::Stores stores() {
  frontend::Stores stores;
  stores.dictionary = dictionary_path();
  stores.user_store = true;
  if (const auto folder = user_data_folder()) stores.user_folder = folder->string();
  stores.no_user_folder = "(no XDG_DATA_HOME or HOME)";
  return stores;
}

}  // namespace varnel::desktop
