// The session's settings and the JSON settings document that replaces them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/phonetic.hpp"

namespace varnel {

struct Settings {
  std::string layout = "phonetic";  // "jatiya" or "probhat" pick a built-in layout
  bool suggestions = true;          // build candidate rows
  bool autocorrect = true;          // offer the dictionary's autocorrection
  bool number_pick = false;         // digits 1-9 pick rows
  bool learn = true;                // learn committed words into the user store
  bool preselect = true;            // may preselect a dictionary spelling of an unknown word
  // Loose typing: rows offer the words the keys could plausibly mean however
  // they are romanized, ranked by match, frequency and the user's history;
  // every word end commits the selected row and word pairs are learned.
  bool loose = false;
  bool operator==(const Settings&) const = default;
};

struct SettingsDocument {
  Settings settings;
  PhoneticOptions options;
};

// Reads a settings document: leading byte-order marks are skipped, keys are
// flat and dotted, only values of the expected JSON type are read, and every
// missing or mistyped key takes its default. Nullopt when the text is not
// valid JSON or not a JSON object.
std::optional<SettingsDocument> read_settings(std::string_view document);

}  // namespace varnel
