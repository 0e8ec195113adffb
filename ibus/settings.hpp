// The IBus engine's settings: the adapter's switches, kept in a key file
// ($XDG_CONFIG_HOME/varnel/ibus.conf) and shown as toggle properties in
// IBus's menu.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "varnel_frontend.hpp"

namespace varnel::ibus {

using frontend::Settings;

// The settings file: $XDG_CONFIG_HOME/varnel/ibus.conf, else
// ~/.config/varnel/ibus.conf; empty without either.
std::string settings_file();

struct LoadedSettings {
  Settings settings;
  // One line for the log per problem: the file, why, and what follows.
  std::vector<std::string> problems;
};

// The settings in `path` (a leading byte-order mark is skipped). A missing
// file, or a key it does not have, leaves the switches at their fallbacks
// quietly; an unreadable or malformed file leaves them all there, and a value
// that is not a boolean leaves its switch there, each with a problem told.
LoadedSettings load_settings(const std::string& path);
// Writes `settings` to `path`, making its folder. Nothing when saved, else
// one line for the log: why not, and that the change lasts until the
// engine ends.
std::optional<std::string> save_settings(const Settings& settings, const std::string& path);

}  // namespace varnel::ibus
