/*
 * Builds each setting's default from the kSwitches table, finds a switch by its name, writes the
 * settings as a flat JSON object whose first key is always the layout, and maps an input method
 * name to a layout name.
 */
#include <cstdio>

#include "varnel_frontend.hpp"

namespace varnel::frontend {
namespace {

// Checked at compile time: entry i of kSwitches must have id i, so indexing by a switch's id
// reaches its own entry.
static_assert(
    [] {
      for (std::size_t i = 0; i < kSwitches.size(); ++i) {
        if (static_cast<std::size_t>(kSwitches[i].id) != i) return false;
      }
      return true;
    }(),
    "kSwitches is in the order of Switch");

// `text` as a JSON string.
std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
      out += escape;
    } else {
      out += c;
    }
  }
  return out + '"';
}

}  // namespace

Settings::Settings() {
  for (const SwitchInfo& s : kSwitches) (*this)[s.id] = s.fallback;
}

std::optional<Switch> Settings::find(std::string_view name) {
  for (const SwitchInfo& s : kSwitches) {
    // A linear search over the table; a name matching no entry gives nullopt.
    if (name == s.name) return s.id;
  }
  return std::nullopt;
}

std::string settings_document(const Settings& settings, std::string_view layout) {
  // A flat object of fixed keys, written here so the adapter needs no JSON
  // library in the browser.
  const auto flag = [&settings](const char* key, Switch s) {
    // Each flag starts with a comma because the layout key always comes before it.
    return std::string(",\"") + key + "\":" + (settings[s] ? "true" : "false");
  };
  std::string document = "{\"layout\":" + quoted(layout);
  document += flag("typing.suggestions", Switch::kSuggestions);
  document += flag("typing.autocorrect", Switch::kAutocorrect);
  document += flag("typing.number_pick", Switch::kNumberPick);
  document += flag("typing.learn", Switch::kLearn);
  document += flag("typing.bangla_digits", Switch::kBengaliDigits);
  document += flag("typing.dari", Switch::kDanda);
  document += flag("typing.visarga", Switch::kVisarga);
  document += flag("typing.loose", Switch::kLooseTyping);
  // Only "plain" switches dictionary preselection off; its absence leaves it on.
  if (settings[Switch::kPlainPreselection]) document += ",\"typing.preselect\":\"plain\"";
  return document + "}";
}

std::string_view layout_for(std::string_view input_method) {
  if (input_method == "varnel-jatiya") return "jatiya";
  if (input_method == "varnel-probhat") return "probhat";
  // Any other name, including an empty one, falls back to phonetic.
  return "phonetic";
}

}  // namespace varnel::frontend
