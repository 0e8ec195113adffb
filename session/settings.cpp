#include "session/settings.hpp"

#include <nlohmann/json.hpp>

#include "common/utf8.hpp"

namespace varnel {

namespace {

void read_bool(const nlohmann::json& doc, const char* key, bool& into) {
  const auto it = doc.find(key);
  if (it != doc.end() && it->is_boolean()) into = it->get<bool>();
}

}  // namespace

std::optional<SettingsDocument> read_settings(std::string_view document) {
  document = utf8::without_leading_marks(document);
  const nlohmann::json doc = nlohmann::json::parse(document, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) return std::nullopt;

  // Only an object is a settings document: `null`, `42` or `[]` is as
  // unreadable as a syntax error, and changes nothing.
  if (!doc.is_object()) return std::nullopt;
  SettingsDocument out;
  if (const auto it = doc.find("layout"); it != doc.end() && it->is_string()) {
    out.settings.layout = it->get<std::string>();
  }
  read_bool(doc, "typing.suggestions", out.settings.suggestions);
  read_bool(doc, "typing.autocorrect", out.settings.autocorrect);
  read_bool(doc, "typing.number_pick", out.settings.number_pick);
  read_bool(doc, "typing.learn", out.settings.learn);
  read_bool(doc, "typing.loose", out.settings.loose);
  if (const auto it = doc.find("typing.preselect"); it != doc.end()) {
    out.settings.preselect = !(it->is_string() && it->get<std::string>() == "plain");
  }
  read_bool(doc, "typing.bangla_digits", out.options.bangla_digits);
  read_bool(doc, "typing.dari", out.options.dari);
  read_bool(doc, "typing.visarga", out.options.visarga);
  return out;
}

}  // namespace varnel
