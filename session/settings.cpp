#include "session/settings.hpp"

#include <nlohmann/json.hpp>

namespace varnel {

namespace {

using nlohmann::json;

// A value as the messages show it: its JSON text, cut short when long.
std::string shown(const json& value) {
  std::string text = value.dump();
  if (text.size() > 40) text = text.substr(0, 37) + "...";
  return text;
}

class Reader {
 public:
  Reader(const json& doc, std::string& problems) : doc_(doc), problems_(problems) {}

  void boolean(const char* key, bool& into) {
    const auto it = doc_.find(key);
    if (it == doc_.end()) return;
    if (it->is_boolean()) {
      into = it->get<bool>();
      return;
    }
    problem(std::string("the setting \"") + key + "\" must be true or false, not " + shown(*it) +
            "; it keeps its default (" + (into ? "true" : "false") + ")");
  }

  void layout(std::string& into) {
    const auto it = doc_.find("layout");
    if (it == doc_.end()) return;
    if (it->is_string()) into = it->get<std::string>();
    // Any other id types phonetic, as the default does; say so.
    if (!it->is_string() || !is_layout_id(into)) {
      problem("unknown layout " + shown(*it) +
              " (the layouts are \"phonetic\", \"jatiya\" and \"probhat\"); typing phonetic");
    }
  }

  void preselect(bool& into) {
    const auto it = doc_.find("typing.preselect");
    if (it == doc_.end()) return;
    into = !(it->is_string() && it->get<std::string>() == "plain");
    if (!it->is_string()) {
      problem("the setting \"typing.preselect\" takes the text \"plain\" (no preselection), not " +
              shown(*it) + "; preselection stays on");
    }
  }

 private:
  void problem(const std::string& what) {
    if (!problems_.empty()) problems_ += "; ";
    problems_ += what;
  }

  const json& doc_;
  std::string& problems_;
};

}  // namespace

bool is_layout_id(std::string_view id) {
  return id == "phonetic" || id == "jatiya" || id == "probhat";
}

Result<SettingsDocument> read_settings(std::string_view document) {
  static constexpr std::string_view kBom = "\xEF\xBB\xBF";
  while (document.substr(0, kBom.size()) == kBom) document.remove_prefix(kBom.size());
  // Values nested past the bound are dropped as they are read, so no part of
  // the program walks (or recurses into) a deep document.
  bool too_deep = false;
  const json doc = json::parse(
      document,
      [&](int depth, json::parse_event_t, json&) {
        too_deep = too_deep || depth > kMaxSettingsDepth;
        return !too_deep;
      },
      /*allow_exceptions=*/false);
  if (too_deep) {
    return fail(ErrorCode::InvalidInput,
                "is nested more than " + std::to_string(kMaxSettingsDepth) + " levels deep");
  }
  if (doc.is_discarded()) return fail(ErrorCode::InvalidInput, "is not valid JSON");
  // Only an object is a settings document: `null`, `42` or `[]` is as
  // unreadable as a syntax error, and changes nothing.
  if (!doc.is_object()) {
    return fail(ErrorCode::InvalidInput,
                std::string("is not a JSON object (it is ") + doc.type_name() + ")");
  }
  SettingsDocument out;
  Reader read(doc, out.problems);
  read.layout(out.settings.layout);
  read.boolean("typing.suggestions", out.settings.suggestions);
  read.boolean("typing.autocorrect", out.settings.autocorrect);
  read.boolean("typing.number_pick", out.settings.number_pick);
  read.boolean("typing.learn", out.settings.learn);
  read.boolean("typing.loose", out.settings.loose);
  read.preselect(out.settings.preselect);
  read.boolean("typing.bangla_digits", out.options.bangla_digits);
  read.boolean("typing.dari", out.options.dari);
  read.boolean("typing.visarga", out.options.visarga);
  return out;
}

}  // namespace varnel
