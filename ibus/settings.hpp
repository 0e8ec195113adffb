// The IBus engine's settings: the switches the Fcitx5 addon offers, kept in
// a key file ($XDG_CONFIG_HOME/varnel/ibus.conf) and shown as toggle
// properties in IBus's menu; and the settings document each engine hands to
// its session.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace varnel::ibus {

struct Switch {
  const char* name;   // the key in the settings file and the property name
  const char* label;  // what the menu shows
  bool fallback;      // the value when the file does not say
};

inline constexpr std::array<Switch, 9> kSwitches = {{
    {"Suggestions", "Show suggestions", true},
    {"Autocorrect", "Offer autocorrections", true},
    {"NumberPick", "Pick a suggestion with the number keys 1 to 9", false},
    {"Learn", "Learn the words I type", true},
    {"PlainPreselection", "Preselect what I typed, not a dictionary spelling", false},
    {"BengaliDigits", "Type Bengali digits (phonetic)", false},
    {"Danda", "Full stop types the danda \u0964 (phonetic)", true},
    {"Visarga", "Colon types the visarga \u0983 (phonetic)", true},
    {"LooseTyping", "Loose typing", true},
}};

struct Settings {
  std::array<bool, kSwitches.size()> on;

  Settings();
  // The index of switch `name` in kSwitches, or kSwitches.size().
  static std::size_t index_of(std::string_view name);
  bool get(std::string_view name) const { return on.at(index_of(name)); }
};

// The settings file: $XDG_CONFIG_HOME/varnel/ibus.conf, else
// ~/.config/varnel/ibus.conf; empty without either.
std::string settings_file();

// The settings in `path`; a missing or unreadable file, or a missing or
// malformed key, leaves that switch at its fallback.
Settings load_settings(const std::string& path);
// Writes `settings` to `path`, making its folder; false when it cannot.
bool save_settings(const Settings& settings, const std::string& path);

// The engine's layout id for one of our engines ("varnel-jatiya" ->
// "jatiya"); anything else types phonetically.
std::string layout_for(std::string_view engine_name);

// The settings document for varnel_session_apply_settings.
std::string settings_document(const Settings& settings, std::string_view layout);

}  // namespace varnel::ibus
