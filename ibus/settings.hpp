// The IBus engine's settings: the adapter's switches, kept in a key file
// ($XDG_CONFIG_HOME/varnel/ibus.conf) and shown as toggle properties in
// IBus's menu.
#pragma once

#include <string>

#include "varnel_frontend.hpp"

namespace varnel::ibus {

using frontend::Settings;

// The settings file: $XDG_CONFIG_HOME/varnel/ibus.conf, else
// ~/.config/varnel/ibus.conf; empty without either.
std::string settings_file();

// The settings in `path`; a missing or unreadable file, or a missing or
// malformed key, leaves that switch at its fallback.
Settings load_settings(const std::string& path);
// Writes `settings` to `path`, making its folder; false when it cannot.
bool save_settings(const Settings& settings, const std::string& path);

}  // namespace varnel::ibus
