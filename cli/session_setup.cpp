#include "cli/session_setup.hpp"

#include <cstdio>
#include <optional>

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

bool configure(VarnelSession* s, const SessionOptions& o) {
  std::string document = o.settings.empty() ? "{}" : o.settings;
  const auto first = document.find_first_not_of(" \t\r\n");
  if (first == std::string::npos || (document[first] != '{' && document[first] != '[')) {
    const auto text = read_file(o.settings);
    if (!text) return false;
    document = *text;
  }
  nlohmann::json doc = nlohmann::json::parse(document, nullptr, false);
  if (doc.is_discarded()) {
    std::fprintf(stderr, "varnel: the settings are not valid JSON\n");
    return false;
  }
  if (doc.is_object()) {
    // The shortcut replaces the document's layout key.
    if (!o.layout.empty()) doc["layout"] = o.layout;
    if (o.no_loose) {
      doc["typing.loose"] = false;
    } else if (!doc.contains("typing.loose")) {
      doc["typing.loose"] = true;
    }
    document = doc.dump();
  }
  if (varnel_session_apply_settings(s, document.c_str()) == 0) {
    std::fprintf(stderr, "varnel: the settings are not valid JSON\n");
    return false;
  }
  if (!o.no_dictionary) {
    std::optional<std::string> path = o.dictionary.empty() ? default_dictionary() : o.dictionary;
    if (path && varnel_session_load_dictionary(s, path->c_str()) == 0) {
      std::fprintf(stderr, "varnel: cannot open the dictionary %s\n", path->c_str());
      return false;
    }
  }
  if (!o.user_data.empty() && varnel_session_open_user_data(s, o.user_data.c_str()) == 0) {
    std::fprintf(stderr, "varnel: cannot open the user data %s\n", o.user_data.c_str());
    return false;
  }
  if (o.private_mode) varnel_session_set_private(s, 1);
  return true;
}

}  // namespace varnel::cli
