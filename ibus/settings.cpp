#include "ibus/settings.hpp"

#include <glib.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

namespace varnel::ibus {
namespace {

constexpr char kGroup[] = "Settings";

}  // namespace

Settings::Settings() {
  for (std::size_t i = 0; i < kSwitches.size(); ++i) on[i] = kSwitches[i].fallback;
}

std::size_t Settings::index_of(std::string_view name) {
  for (std::size_t i = 0; i < kSwitches.size(); ++i) {
    if (name == kSwitches[i].name) return i;
  }
  return kSwitches.size();
}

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
    for (std::size_t i = 0; i < kSwitches.size(); ++i) {
      GError* error = nullptr;
      const gboolean value = g_key_file_get_boolean(file, kGroup, kSwitches[i].name, &error);
      if (error == nullptr) {
        settings.on[i] = value != FALSE;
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
  for (std::size_t i = 0; i < kSwitches.size(); ++i) {
    g_key_file_set_boolean(file, kGroup, kSwitches[i].name, settings.on[i] ? TRUE : FALSE);
  }
  const bool saved = g_key_file_save_to_file(file, path.c_str(), nullptr) != FALSE;
  g_key_file_free(file);
  return saved;
}

std::string layout_for(std::string_view engine_name) {
  if (engine_name == "varnel-jatiya") return "jatiya";
  if (engine_name == "varnel-probhat") return "probhat";
  return "phonetic";
}

std::string settings_document(const Settings& settings, std::string_view layout) {
  nlohmann::json document = {
      {"layout", layout},
      {"typing.suggestions", settings.get("Suggestions")},
      {"typing.autocorrect", settings.get("Autocorrect")},
      {"typing.number_pick", settings.get("NumberPick")},
      {"typing.learn", settings.get("Learn")},
      {"typing.bangla_digits", settings.get("BengaliDigits")},
      {"typing.dari", settings.get("Danda")},
      {"typing.visarga", settings.get("Visarga")},
      // On here, though the library's own default is off.
      {"typing.loose", settings.get("LooseTyping")},
  };
  // Only "plain" switches dictionary preselection off; its absence leaves it on.
  if (settings.get("PlainPreselection")) document["typing.preselect"] = "plain";
  return document.dump();
}

}  // namespace varnel::ibus
