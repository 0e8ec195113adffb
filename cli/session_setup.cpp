#include "cli/session_setup.hpp"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "cli/default_paths.hpp"
#include "cli/text_input.hpp"

namespace varnel::cli {

void add_session_options(CLI::App* cmd, SessionOptions& o) {
  cmd->add_option("--dictionary", o.dictionary, "dictionary file (default: the built dictionary)");
  cmd->add_flag("--no-dictionary", o.no_dictionary, "type without suggestions");
  cmd->add_option("--user-data", o.user_data, "user database to open; committed words are learned");
  cmd->add_option("--settings", o.settings, "settings document: JSON text or a file holding it");
  cmd->add_option("--layout", o.layout, "phonetic, jatiya or probhat")
      ->check(CLI::IsMember({"phonetic", "jatiya", "probhat"}));
  cmd->add_flag("--private", o.private_mode, "no suggestions, nothing learned");
  cmd->add_flag("--no-loose", o.no_loose,
                "suggest only the exact phonetic spelling's words (loose typing off)");
}

namespace {

// Deeper documents are refused before anything walks them (the library
// refuses them too): a settings document is flat.
constexpr int kMaxDepth = 64;

// Prints what the session's last call could not do, if anything.
void warn(const VarnelSession* s) {
  if (const char* why = varnel_session_last_error(s)) std::fprintf(stderr, "varnel: %s\n", why);
}

// A value as the messages show it: its JSON text, cut short when long.
std::string shown(const nlohmann::json& value) {
  std::string text = value.dump();
  if (text.size() > 40) text = text.substr(0, 37) + "...";
  return text;
}

// The document the options make: the settings text (or the file it names)
// with the command-line shortcuts put in. Nullopt, with a message, when it
// cannot be read or is not a JSON object.
std::optional<std::string> settings_document(const SessionOptions& o) {
  std::string document = o.settings.empty() ? "{}" : o.settings;
  const auto first = document.find_first_not_of(" \t\r\n");
  const bool text =
      first != std::string::npos && (document[first] == '{' || document[first] == '[' ||
                                     document.compare(first, 3, "\xEF\xBB\xBF") == 0);
  if (!text) {
    const auto file = read_file(o.settings);
    if (!file) return std::nullopt;
    document = *file;
  }
  std::string_view body = document;
  while (body.starts_with("\xEF\xBB\xBF")) body.remove_prefix(3);
  bool too_deep = false;
  // Values past the depth bound are dropped as they are read, so no part of
  // the program walks a deep document.
  nlohmann::json doc = nlohmann::json::parse(
      body,
      [&](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
        too_deep = too_deep || depth > kMaxDepth;
        return !too_deep;
      },
      /*allow_exceptions=*/false);
  if (too_deep) {
    std::fprintf(stderr, "varnel: the settings are nested more than %d levels deep\n", kMaxDepth);
    return std::nullopt;
  }
  if (doc.is_discarded()) {
    std::fprintf(stderr, "varnel: the settings are not valid JSON\n");
    return std::nullopt;
  }
  if (!doc.is_object()) {
    std::fprintf(stderr, "varnel: the settings are not a JSON object (they are %s)\n",
                 doc.type_name());
    return std::nullopt;
  }
  // The shortcut replaces the document's layout key.
  if (!o.layout.empty()) doc["layout"] = o.layout;
  // Loose typing is this command's default: a value that is not a boolean
  // keeps it, as the library keeps its own defaults.
  if (o.no_loose) {
    doc["typing.loose"] = false;
  } else if (const auto it = doc.find("typing.loose"); it == doc.end() || !it->is_boolean()) {
    if (it != doc.end()) {
      std::fprintf(stderr,
                   "varnel: the setting \"typing.loose\" must be true or false, not %s; loose "
                   "typing stays on\n",
                   shown(*it).c_str());
    }
    doc["typing.loose"] = true;
  }
  return doc.dump();
}

}  // namespace

bool configure(VarnelSession* s, const SessionOptions& o) {
  const std::optional<std::string> document = settings_document(o);
  if (!document) return false;
  if (varnel_session_apply_settings(s, document->c_str()) == 0) {
    warn(s);
    return false;
  }
  warn(s);  // values ignored, each with its reason
  if (!o.no_dictionary) {
    std::optional<std::string> path = o.dictionary.empty() ? default_dictionary() : o.dictionary;
    if (path) {
      const int loaded = varnel_session_load_dictionary(s, path->c_str());
      warn(s);  // why it failed, or an index it cannot use
      if (loaded == 0) return false;
    }
  }
  if (!o.user_data.empty()) {
    const int opened = varnel_session_open_user_data(s, o.user_data.c_str());
    warn(s);
    if (opened == 0) return false;
  }
  if (o.private_mode) varnel_session_set_private(s, 1);
  return true;
}

}  // namespace varnel::cli
