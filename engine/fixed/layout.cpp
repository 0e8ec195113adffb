/*
 * Layout::from_json checks the size and parses with nlohmann::json. read_document then validates
 * the top-level members in a fixed order, and read_keys fills the key map. The first check that
 * fails becomes the whole result, so no partly filled Layout is returned. lookup answers from the
 * finished map.
 */
#include "engine/fixed/layout.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "common/utf8.hpp"

namespace varnel {
namespace {

using Json = nlohmann::json;

// nlohmann's object type is an ordered map keyed by std::string: members are
// visited in ascending byte order of their names, and when a name occurs twice
// the later value replaces the earlier one, exactly as the format requires.

constexpr std::array<std::string_view, 13> top_level_members = {
    "format",        "version", "id",     "name",          "kind", "author", "description",
    "layoutVersion", "license", "source", "preBaseVowels", "keys", "numpad"};

// The license member must equal one of these identifiers byte for byte.
constexpr std::array<std::string_view, 7> licences = {
    "MPL-2.0", "MIT", "CC0-1.0", "CC-BY-4.0", "OFL-1.1", "Apache-2.0", "LicenseRef-owner-approved"};

template <std::size_t N>
bool one_of(const std::array<std::string_view, N>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The member `name` of `object` when it is a string.
const std::string* string_member(const Json& object, const char* name) {
  const auto it = object.find(name);
  if (it == object.end() || !it->is_string()) return nullptr;
  // The pointer refers into `object` and is valid only while that JSON value lives.
  return &it->get_ref<const std::string&>();
}

// Covers the C0 controls, DEL and the C1 controls; none may appear in a key's text.
bool is_control(char32_t c) { return c <= 0x1F || (c >= 0x7F && c <= 0x9F); }

// The reader's description without its "[json.exception.parse_error.101] " tag.
std::string reader_description(const Json::exception& e) {
  std::string_view what = e.what();
  if (!what.empty() && what.front() == '[') {
    // Only the text up to the first "] " is cut, and text without a leading bracket is returned
    // whole.
    const auto end = what.find("] ");
    if (end != std::string_view::npos) what.remove_prefix(end + 2);
  }
  return std::string(what);
}

bool valid_id(std::string_view id) {
  // Size is in bytes, and only ASCII lower-case letters, digits and hyphens pass. So "jatiya" is
  // accepted, but "Jatiya" and "my_layout" are not.
  if (id.empty() || id.size() > 40) return false;
  return std::all_of(id.begin(), id.end(), [](char b) {
    return (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-';
  });
}

// Names are strings of 1 to 60 characters. The reader has already checked
// that every string is well-formed UTF-8.
bool valid_name(const std::string* name) {
  if (name == nullptr || name->empty()) return false;
  // Counts code points, so a Bengali name of 60 letters fits even though it takes 180 bytes.
  return utf8::length(*name) <= 60;
}

bool valid_level_text(const Json& value) {
  if (!value.is_string()) return false;
  const auto& text = value.get_ref<const std::string&>();
  if (text.empty()) return false;
  const std::u32string chars = utf8::decode(text);
  // The limit is on code points after decoding, so "কখ" counts as 2, not 6.
  if (chars.size() > 8) return false;
  return std::none_of(chars.begin(), chars.end(), is_control);
}

std::optional<std::string>* level_slot(Levels& levels, std::string_view name) {
  if (name == "normal") return &levels.normal;
  if (name == "shift") return &levels.shift;
  if (name == "altgr") return &levels.altgr;
  if (name == "shiftAltgr") return &levels.shift_altgr;
  // Null tells read_keys that the level name is unknown.
  return nullptr;
}

std::string in_quotes(std::string_view text) {
  std::string out = "\"";
  out += text;
  out += '"';
  return out;
}

Result<Layout> read_keys(const Json& keys, Layout layout) {
  for (const auto& [name, value] : keys.items()) {
    // Each key name must be exactly one byte from layout_key_characters, so a multi-byte or
    // upper-case name is reported as an unknown key.
    if (name.size() != 1 || layout_key_characters.find(name[0]) == std::string_view::npos) {
      return fail("unknown key " + in_quotes(name));
    }
    if (!value.is_object()) return fail("key " + in_quotes(name) + " is not an object");
    Levels levels;
    // The value is tested before the level name, so a bad value under an
    // unknown level reports the value.
    for (const auto& [level, text] : value.items()) {
      if (!valid_level_text(text)) {
        return fail("key " + in_quotes(name) + " " + level + ": 1 to 8 characters");
      }
      auto* slot = level_slot(levels, level);
      if (slot == nullptr) {
        return fail("key " + in_quotes(name) + ": unknown level " + in_quotes(level));
      }
      *slot = text.get<std::string>();
    }
    // The byte is widened through unsigned char, so the map key is the character's code point;
    // every listed character is ASCII.
    layout.keys.insert_or_assign(static_cast<char32_t>(static_cast<unsigned char>(name[0])),
                                 std::move(levels));
  }
  return layout;
}

Result<Layout> read_document(const Json& doc) {
  if (!doc.is_object()) return fail("the layout is not a JSON object");
  // Unknown members are rejected before any other check, so a misspelt field is reported even when
  // required fields are also missing.
  for (const auto& [name, value] : doc.items()) {
    if (!one_of(top_level_members, name)) return fail("unknown field " + in_quotes(name));
  }

  const std::string* format = string_member(doc, "format");
  const auto version = doc.find("version");
  if (format == nullptr || *format != "varnel-layout" || version == doc.end() ||
      !version->is_number_unsigned() || version->get<std::uint64_t>() != 1) {
    return fail("not a Varnel layout, version 1");
  }

  Layout layout;
  const std::string* id = string_member(doc, "id");
  if (id == nullptr) return fail("id missing");
  if (!valid_id(*id)) return fail("id must be lower-case letters, digits and hyphens");
  layout.id = *id;

  const std::string* kind = string_member(doc, "kind");
  if (kind == nullptr || *kind != "fixed") return fail("kind must be \"fixed\"");

  const std::string* licence = string_member(doc, "license");
  if (licence == nullptr || !one_of(licences, *licence)) {
    return fail("licence missing or not on the allowed list");
  }

  const auto pre_base = doc.find("preBaseVowels");
  // Only a literal true is refused; false or a value of any other type passes and is not used
  // further.
  if (pre_base != doc.end() && pre_base->is_boolean() && pre_base->get<bool>()) {
    return fail("layouts that type vowel signs before the consonant are not supported yet");
  }

  const auto name = doc.find("name");
  if (name == doc.end() || !name->is_object()) return fail("name missing");
  const std::string* name_en = string_member(*name, "en");
  if (!valid_name(name_en)) return fail("name.en missing");
  layout.name_en = *name_en;
  // A Bengali name that is missing or invalid is dropped without failing the layout.
  if (const std::string* name_bn = string_member(*name, "bn"); valid_name(name_bn)) {
    layout.name_bn = *name_bn;
  }

  const auto keys = doc.find("keys");
  if (keys == doc.end() || !keys->is_object()) return fail("keys missing");
  // read_keys takes the layout by value and returns it filled, or the first key error.
  return read_keys(*keys, std::move(layout));
}

}  // namespace

Result<Layout> Layout::from_json(std::string_view text) {
  // The size is checked before parsing, so an oversized file is never parsed.
  if (text.size() > max_layout_bytes) return fail("the layout file is too large");
  Json doc;
  try {
    doc = Json::parse(text);
  } catch (const Json::exception& e) {
    // parse_error for syntax and ill-formed UTF-8, out_of_range for numbers
    // too large for a double.
    return fail("not valid JSON: " + reader_description(e));
  }
  return read_document(doc);
}

std::optional<std::string> Layout::lookup(char32_t key, bool shift, bool altgr) const {
  const auto it = keys.find(key);
  if (it == keys.end()) return std::nullopt;
  const Levels& levels = it->second;
  // Each combination of flags maps to exactly one level, so an absent level gives empty even when
  // normal is defined.
  if (shift && altgr) return levels.shift_altgr;
  if (shift) return levels.shift;
  if (altgr) return levels.altgr;
  return levels.normal;
}

}  // namespace varnel
