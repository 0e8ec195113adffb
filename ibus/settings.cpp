#include "settings.hpp"

#include <glib.h>

#include <cstdlib>
#include <filesystem>

namespace varnel::ibus {
namespace {

constexpr char kGroup[] = "Settings";

}  // namespace

std::string settings_file() {
  namespace fs = std::filesystem;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg == '/') {
    return (fs::path(xdg) / "varnel" / "ibus.conf").string();
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') {
    return (fs::path(home) / ".config" / "varnel" / "ibus.conf").string();
  }
  return {};
}

Settings load_settings(const std::string& path) {
  Settings settings;
  GKeyFile* file = g_key_file_new();
  if (!path.empty() && g_key_file_load_from_file(file, path.c_str(), G_KEY_FILE_NONE, nullptr)) {
    for (const frontend::SwitchInfo& s : frontend::kSwitches) {
      GError* error = nullptr;
      const gboolean value = g_key_file_get_boolean(file, kGroup, s.name, &error);
      if (error == nullptr) {
        settings[s.id] = value != FALSE;
      } else {
        g_error_free(error);
      }
    }
  }
  g_key_file_free(file);
  return settings;
}

bool save_settings(const Settings& settings, const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  GKeyFile* file = g_key_file_new();
  for (const frontend::SwitchInfo& s : frontend::kSwitches) {
    g_key_file_set_boolean(file, kGroup, s.name, settings[s.id] ? TRUE : FALSE);
  }
  const bool saved = g_key_file_save_to_file(file, path.c_str(), nullptr) != FALSE;
  g_key_file_free(file);
  return saved;
}

}  // namespace varnel::ibus
