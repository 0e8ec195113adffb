// The session's settings and the JSON settings document that replaces them.
#pragma once

#include <string>
#include <string_view>

#include "common/result.hpp"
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
  // What was wrong with the values the document gives (each such key took its
  // default), as clauses of one line; empty when nothing was.
  std::string problems;
};

// How deep a settings document may nest (its keys are flat).
constexpr int kMaxSettingsDepth = 64;

// Whether `id` names one of the layouts: "phonetic", "jatiya", "probhat".
bool is_layout_id(std::string_view id);

// Reads a settings document: leading byte-order marks are skipped, keys are
// flat and dotted, only values of the expected JSON type are read, and every
// missing or mistyped key takes its default (a mistyped one, and an unknown
// layout id, is named in `problems`). Fails, saying why, when the text is not
// valid JSON, not a JSON object or nested past kMaxSettingsDepth.
Result<SettingsDocument> read_settings(std::string_view document);

}  // namespace varnel
