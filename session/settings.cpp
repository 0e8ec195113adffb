#include "session/settings.hpp"

#include <functional>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "common/utf8.hpp"

namespace varnel {

namespace {

using nlohmann::json;

// A top-level value of the document, as much of it as the reader needs: its
// kind, a boolean's value, a string's text, and how messages show it.
struct Value {
  enum class Kind { Null, Boolean, Number, String, Array, Object } kind = Kind::Null;
  bool boolean = false;
  std::string text;  // a string's text, or a number as written
};

// The JSON text of a string, cut short (at a character) when long.
std::string quoted(const std::string& text) {
  std::string out = json(text).dump();
  if (out.size() > 40) {
    std::size_t cut = 36;
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
    out = out.substr(0, cut) + "...\"";
  }
  return out;
}

std::string shown(const Value& v) {
  switch (v.kind) {
    case Value::Kind::Null:
      return "null";
    case Value::Kind::Boolean:
      return v.boolean ? "true" : "false";
    case Value::Kind::Number:
      return v.text;
    case Value::Kind::String:
      return quoted(v.text);
    case Value::Kind::Array:
      return "an array";
    case Value::Kind::Object:
      return "an object";
  }
  return {};
}

// Reads the document as events, keeping the top-level keys and their values
// and nothing nested: no tree is built, so nothing walks (or frees) a deep
// or large one, and a nesting past the bound stops the reading.
class TopLevel : public nlohmann::json_sax<json> {
 public:
  std::map<std::string, Value, std::less<>> keys;
  bool object = false;    // the document is an object
  const char* kind = "";  // the document's kind otherwise
  bool too_deep = false;
  bool syntax_error = false;

  bool null() override { return put(Value{}); }
  bool boolean(bool b) override { return put(Value{Value::Kind::Boolean, b, {}}); }
  bool number_integer(number_integer_t n) override { return number(std::to_string(n)); }
  bool number_unsigned(number_unsigned_t n) override { return number(std::to_string(n)); }
  bool number_float(number_float_t, const string_t& text) override { return number(text); }
  bool string(string_t& s) override { return put(Value{Value::Kind::String, false, s}); }
  bool binary(binary_t&) override { return put(Value{Value::Kind::Array, false, {}}); }
  bool start_object(std::size_t) override { return open(Value::Kind::Object); }
  bool key(string_t& k) override {
    if (depth_ == 1) key_ = k;
    return true;
  }
  bool end_object() override {
    --depth_;
    return true;
  }
  bool start_array(std::size_t) override { return open(Value::Kind::Array); }
  bool end_array() override {
    --depth_;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    syntax_error = true;
    return false;
  }

 private:
  bool number(const std::string& text) { return put(Value{Value::Kind::Number, false, text}); }
  // A value at the top level is the document; at depth 1, a key's value.
  bool put(Value v) {
    if (depth_ == 0) kind = kind_name(v.kind);
    if (depth_ == 1) keys.insert_or_assign(key_, std::move(v));
    return true;
  }
  bool open(Value::Kind k) {
    if (depth_ == 0 && k == Value::Kind::Object) object = true;
    put(Value{k, false, {}});
    if (++depth_ > kMaxSettingsDepth) {
      too_deep = true;
      return false;
    }
    return true;
  }
  static const char* kind_name(Value::Kind k) {
    switch (k) {
      case Value::Kind::Null:
        return "null";
      case Value::Kind::Boolean:
        return "boolean";
      case Value::Kind::Number:
        return "number";
      case Value::Kind::String:
        return "string";
      case Value::Kind::Array:
        return "array";
      case Value::Kind::Object:
        return "object";
    }
    return "";
  }

  int depth_ = 0;
  std::string key_;
};

class Reader {
 public:
  Reader(const TopLevel& doc, std::string& problems) : doc_(doc.keys), problems_(problems) {}

  void boolean(const char* key, bool& into) {
    const auto it = doc_.find(key);
    if (it == doc_.end()) return;
    if (it->second.kind == Value::Kind::Boolean) {
      into = it->second.boolean;
      return;
    }
    problem(std::string("the setting \"") + key + "\" must be true or false, not " +
            shown(it->second) + "; it keeps its default (" + (into ? "true" : "false") + ")");
  }

  void layout(std::string& into) {
    const auto it = doc_.find("layout");
    if (it == doc_.end()) return;
    const bool text = it->second.kind == Value::Kind::String;
    if (text) into = it->second.text;
    // Any other id types phonetic, as the default does; say so.
    if (!text || !is_layout_id(into)) {
      problem("unknown layout " + shown(it->second) +
              " (the layouts are \"phonetic\", \"jatiya\" and \"probhat\"); typing phonetic");
    }
  }

  void preselect(bool& into) {
    const auto it = doc_.find("typing.preselect");
    if (it == doc_.end()) return;
    const bool text = it->second.kind == Value::Kind::String;
    into = !(text && it->second.text == "plain");
    if (!text) {
      problem("the setting \"typing.preselect\" takes the text \"plain\" (no preselection), not " +
              shown(it->second) + "; preselection stays on");
    }
  }

 private:
  void problem(const std::string& what) {
    if (!problems_.empty()) problems_ += "; ";
    problems_ += what;
  }

  const std::map<std::string, Value, std::less<>>& doc_;
  std::string& problems_;
};

}  // namespace

bool is_layout_id(std::string_view id) {
  return id == "phonetic" || id == "jatiya" || id == "probhat";
}

Result<SettingsDocument> read_settings(std::string_view document) {
  document = utf8::without_leading_marks(document);
  TopLevel doc;
  json::sax_parse(document, &doc, json::input_format_t::json, /*strict=*/true);
  if (doc.too_deep) {
    return fail(ErrorCode::InvalidInput,
                "is nested more than " + std::to_string(kMaxSettingsDepth) + " levels deep");
  }
  if (doc.syntax_error) return fail(ErrorCode::InvalidInput, "is not valid JSON");
  // Only an object is a settings document: `null`, `42` or `[]` is as
  // unreadable as a syntax error, and changes nothing.
  if (!doc.object) {
    return fail(ErrorCode::InvalidInput,
                std::string("is not a JSON object (it is ") + doc.kind + ")");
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
