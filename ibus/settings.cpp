/*
 * Finds, reads and writes the engine's settings key file. settings_file picks the path from the
 * environment. load_settings reads each switch in frontend::kSwitches from the "Settings" group
 * and keeps the default for any it cannot use. save_settings writes every switch back. Problems
 * come back as log lines rather than being logged here.
 */
#include "settings.hpp"

#include <glib.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace varnel::ibus {
namespace {

constexpr char kGroup[] = "Settings";

}  // namespace

std::string settings_file() {
  namespace fs = std::filesystem;
  // Only an absolute path counts, so a relative or empty XDG_CONFIG_HOME falls through to HOME;
  // XDG_CONFIG_HOME=/tmp/c gives /tmp/c/varnel/ibus.conf.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg == '/') {
    return (fs::path(xdg) / "varnel" / "ibus.conf").string();
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') {
    return (fs::path(home) / ".config" / "varnel" / "ibus.conf").string();
  }
  // An empty path makes load_settings return the defaults and save_settings answer that it cannot
  // save.
  return {};
}

LoadedSettings load_settings(const std::string& path) {
  LoadedSettings loaded;
  if (path.empty()) return loaded;
  gchar* contents = nullptr;
  gsize length = 0;
  GError* error = nullptr;
  if (!g_file_get_contents(path.c_str(), &contents, &length, &error)) {
    // A missing file is quiet: the defaults apply until a first save creates it.
    if (!g_error_matches(error, G_FILE_ERROR, G_FILE_ERROR_NOENT)) {
      loaded.problems.push_back("cannot read the settings file " + path + " (" + error->message +
                                "): every switch keeps its default");
    }
    g_error_free(error);
    return loaded;
  }
  std::string_view text(contents, length);
  // Editors on some systems start a UTF-8 file with a byte-order mark,
  // which GLib's key-file reader takes for part of the first line.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  GKeyFile* file = g_key_file_new();
  // Parses the text after the skipped mark, not the raw contents.
  if (!g_key_file_load_from_data(file, text.data(), text.size(), G_KEY_FILE_NONE, &error)) {
    loaded.problems.push_back("cannot read the settings file " + path + " (" + error->message +
                              "): every switch keeps its default");
    g_error_free(error);
  } else {
    for (const frontend::SwitchInfo& s : frontend::kSwitches) {
      const gboolean value = g_key_file_get_boolean(file, kGroup, s.name, &error);
      // FALSE is also a valid value, so success is judged by `error` alone; g_clear_error below
      // resets it before the next switch's call.
      if (error == nullptr) {
        loaded.settings[s.id] = value != FALSE;
        continue;
      }
      // An absent key or group is quiet; only a value that is there but unreadable is told.
      if (!g_error_matches(error, G_KEY_FILE_ERROR, G_KEY_FILE_ERROR_KEY_NOT_FOUND) &&
          !g_error_matches(error, G_KEY_FILE_ERROR, G_KEY_FILE_ERROR_GROUP_NOT_FOUND)) {
        loaded.problems.push_back("the settings file " + path + " has a bad " + s.name + " (" +
                                  error->message + "): the switch keeps its default");
      }
      g_clear_error(&error);
    }
  }
  g_key_file_free(file);
  g_free(contents);
  return loaded;
}

std::optional<std::string> save_settings(const Settings& settings, const std::string& path) {
  if (path.empty()) {
    return std::string(
        "cannot save the settings: neither XDG_CONFIG_HOME nor HOME names a folder; the change "
        "lasts until the engine ends");
  }
  std::error_code ec;
  // The error is ignored here: a folder that cannot be made makes the save below fail, and that
  // failure is told.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  GKeyFile* file = g_key_file_new();
  for (const frontend::SwitchInfo& s : frontend::kSwitches) {
    // Every switch is written, so the saved file always holds the full set.
    g_key_file_set_boolean(file, kGroup, s.name, settings[s.id] ? TRUE : FALSE);
  }
  GError* error = nullptr;
  std::optional<std::string> problem;
  if (!g_key_file_save_to_file(file, path.c_str(), &error)) {
    problem = "cannot save the settings to " + path + " (" + error->message +
              "): the change lasts until the engine ends";
    g_error_free(error);
  }
  g_key_file_free(file);
  return problem;
}

}  // namespace varnel::ibus
