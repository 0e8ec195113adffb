// The front-end adapter for JavaScript: a Field per text area, driven with
// the browser's keys translated into the adapter's KeyEvent (page/keys.js),
// each call answering its Reaction as JSON for the page to render.
#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "varnel_frontend.hpp"

namespace {

using varnel::frontend::Field;
using varnel::frontend::Reaction;

std::string answer;

const char* to_json(const Reaction& r, std::optional<std::size_t> typed = std::nullopt) {
  nlohmann::json json = {
      {"consumed", r.consumed}, {"redraw", r.redraw}, {"commit", r.commit},
      {"preedit", r.preedit},   {"rows", r.rows},     {"selected", r.selected},
      {"numbered", r.numbered},
  };
  if (typed) json["typed"] = *typed;
  // Text from the engine is UTF-8; anything else is replaced, never thrown.
  answer = json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return answer.c_str();
}

Field* as_field(void* field) { return static_cast<Field*>(field); }

}  // namespace

extern "C" {

// The strings handed back are owned here and valid until the next call, and
// web_result_size() does not apply to them: they are NUL-terminated JSON.

EMSCRIPTEN_KEEPALIVE void* web_field_new() { return new Field(varnel_session_new()); }

EMSCRIPTEN_KEEPALIVE void web_field_free(void* field) { delete as_field(field); }

EMSCRIPTEN_KEEPALIVE VarnelSession* web_field_session(void* field) {
  return as_field(field)->session();
}

EMSCRIPTEN_KEEPALIVE const char* web_field_key(void* field, std::uint32_t symbol, const char* text,
                                               std::uint32_t modifiers) {
  varnel::frontend::KeyEvent key;
  key.symbol = symbol;
  key.text = text == nullptr ? "" : text;
  key.modifiers = modifiers;
  return to_json(as_field(field)->key(key));
}

// Types the characters of `text` (UTF-8, none of them a control character:
// those go through web_field_key) as that many web_field_key calls would, up
// to and including the first one the session does not consume (the page
// puts that one in the text itself), and answers as one reaction whose
// "typed" is how much of `text` was typed, in UTF-16 units. The rows are
// built once a run, not once a character.
EMSCRIPTEN_KEEPALIVE const char* web_field_type(void* field, const char* text) {
  const std::string_view all = text == nullptr ? "" : text;
  std::size_t typed = 0;
  const Reaction r = as_field(field)->type(all, typed);
  return to_json(r, varnel::frontend::utf16_length(all.substr(0, typed)));
}

EMSCRIPTEN_KEEPALIVE const char* web_field_pick(void* field, int index) {
  return to_json(as_field(field)->pick(index));
}

EMSCRIPTEN_KEEPALIVE const char* web_field_move(void* field, int forward) {
  return to_json(as_field(field)->move(forward != 0));
}

EMSCRIPTEN_KEEPALIVE const char* web_field_end_word(void* field) {
  return to_json(as_field(field)->end_word());
}

// `settings`: a JSON object of switch names (the adapter's schema) to
// booleans; the switches it leaves out take their defaults. `layout`:
// "phonetic", "jatiya" or "probhat".
EMSCRIPTEN_KEEPALIVE const char* web_field_apply(void* field, const char* settings,
                                                 const char* layout) {
  varnel::frontend::Settings chosen;
  const auto json = nlohmann::json::parse(settings == nullptr ? "{}" : settings, nullptr, false);
  if (json.is_object()) {
    for (const auto& [name, value] : json.items()) {
      const auto which = varnel::frontend::Settings::find(name);
      if (which && value.is_boolean()) chosen[*which] = value.get<bool>();
    }
  }
  const std::string wanted = layout == nullptr ? "" : layout;
  return to_json(as_field(field)->apply(
      chosen, varnel::frontend::layout_for(wanted == "phonetic" ? wanted : "varnel-" + wanted)));
}

// The switches the adapter offers, in menu order, as JSON:
// [{"name": ..., "label": ..., "default": bool}, ...].
EMSCRIPTEN_KEEPALIVE const char* web_settings_schema() {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& s : varnel::frontend::kSwitches) {
    list.push_back({{"name", s.name}, {"label", s.label}, {"default", s.fallback}});
  }
  answer = list.dump();
  return answer.c_str();
}

}  // extern "C"
