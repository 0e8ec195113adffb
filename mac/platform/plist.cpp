/*
 * Parses the XML form of a property list whose root is one dictionary, with a small forward reader
 * instead of an XML library. Reader keeps a single position in the text and offers tags, character
 * data, closing-tag checks and skipping of whole elements. value turns one element into a
 * PlistValue, and parse_info_plist runs the key/value loop between <dict> and </dict>. After
 * </plist> only white space, comments or processing instructions may follow. Every error message
 * starts with "Info.plist:", and read_info_plist loads a file's bytes and hands them to the
 * parser.
 */
#include "mac/platform/plist.hpp"

#include <charconv>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include "common/utf8.hpp"

namespace varnel::platform {
namespace {

// A forward-only reader over the document's text.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  bool at_end() const { return pos_ >= text_.size(); }

  // Skips white space, comments, processing instructions and the doctype.
  Status skip_misc() {
    // Loops because these may follow one another in any order, such as an XML declaration, white
    // space, the doctype, then a comment; it stops at the first character that begins none of
    // them.
    for (;;) {
      while (!at_end() && is_space(text_[pos_])) ++pos_;
      if (starts_with("<!--")) {
        if (!skip_past("-->")) return fail("Info.plist: unterminated comment");
      } else if (starts_with("<?")) {
        if (!skip_past("?>")) return fail("Info.plist: unterminated processing instruction");
      } else if (starts_with("<!DOCTYPE")) {
        if (!skip_past(">")) return fail("Info.plist: unterminated doctype");
      } else {
        return success();
      }
    }
  }

  // One tag at the current position: its name, whether it closes an element
  // (</name>) and whether it is empty (<name/>). Attributes are skipped.
  struct Tag {
    std::string name;
    bool closing = false;
    bool empty = false;
  };

  Result<Tag> tag() {
    if (Status s = skip_misc(); !s) return Error{s.error()};
    if (at_end() || text_[pos_] != '<') return fail("Info.plist: expected a tag");
    // Everything between '<' and the next '>' is the tag, and the position moves past it before
    // the tag is examined.
    const std::size_t end = text_.find('>', pos_);
    if (end == std::string_view::npos) return fail("Info.plist: unterminated tag");
    std::string_view inside = text_.substr(pos_ + 1, end - pos_ - 1);
    pos_ = end + 1;
    Tag t;
    // For "</dict>" inside is "/dict", so closing is set and the slash dropped; for "<true/>"
    // inside is "true/", so empty is set.
    if (!inside.empty() && inside.front() == '/') {
      t.closing = true;
      inside.remove_prefix(1);
    }
    if (!inside.empty() && inside.back() == '/') {
      t.empty = true;
      inside.remove_suffix(1);
    }
    // The name runs to the first white space, so <plist version="1.0"> gives "plist" and the
    // attributes are dropped.
    std::size_t n = 0;
    while (n < inside.size() && !is_space(inside[n])) ++n;
    t.name = std::string(inside.substr(0, n));
    if (t.name.empty()) return fail("Info.plist: tag without a name");
    return t;
  }

  // The character data up to the next '<', with entities replaced.
  Result<std::string> text() {
    // The position is left on the '<' so that close() can read the closing tag next.
    const std::size_t end = text_.find('<', pos_);
    if (end == std::string_view::npos) return fail("Info.plist: unterminated element");
    const std::string_view raw = text_.substr(pos_, end - pos_);
    pos_ = end;
    return unescape(raw);
  }

  // Expects </name> next.
  Status close(const std::string& name) {
    Result<Tag> t = tag();
    if (!t) return Error{t.error()};
    if (!t->closing || t->name != name) return fail("Info.plist: expected </" + name + ">");
    return success();
  }

  // Skips the rest of an element whose opening tag has been read.
  Status skip_element(const std::string& name) {
    // The opening tag already read counts as depth 1; each non-empty opening tag adds one and each
    // closing tag takes one off, so <array><string>a</string></array> returns right after
    // </array>. Closing names are not compared with opening ones.
    int depth = 1;
    while (depth > 0) {
      // Character data between tags is jumped over by moving straight to the next '<'.
      const std::size_t next = text_.find('<', pos_);
      if (next == std::string_view::npos) return fail("Info.plist: unterminated <" + name + ">");
      pos_ = next;
      Result<Tag> t = tag();
      if (!t) return Error{t.error()};
      if (t->closing) {
        --depth;
      } else if (!t->empty) {
        ++depth;
      }
    }
    return success();
  }

 private:
  static bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

  bool starts_with(std::string_view prefix) const {
    // substr clamps at the end of the text, so near the end a shorter remainder never equals the
    // prefix.
    return text_.substr(pos_, prefix.size()) == prefix;
  }

  bool skip_past(std::string_view end) {
    const std::size_t found = text_.find(end, pos_);
    if (found == std::string_view::npos) return false;
    pos_ = found + end.size();
    return true;
  }

  static Result<std::string> unescape(std::string_view raw) {
    std::string out;
    while (!raw.empty()) {
      // Text up to each '&' is copied as it is; when no '&' is left, find gives npos and append
      // copies the rest.
      const std::size_t amp = raw.find('&');
      out.append(raw.substr(0, amp));
      if (amp == std::string_view::npos) break;
      raw.remove_prefix(amp);
      const std::size_t semi = raw.find(';');
      if (semi == std::string_view::npos) return fail("Info.plist: unterminated entity");
      // The name excludes '&' and ';': for "&#x41;" it is "#x41".
      const std::string_view name = raw.substr(1, semi - 1);
      raw.remove_prefix(semi + 1);
      if (name == "amp") {
        out += '&';
      } else if (name == "lt") {
        out += '<';
      } else if (name == "gt") {
        out += '>';
      } else if (name == "quot") {
        out += '"';
      } else if (name == "apos") {
        out += '\'';
      } else if (std::optional<char32_t> c = character_reference(name)) {
        utf8::append(out, *c);
      } else {
        return fail("Info.plist: unknown entity &" + std::string(name) + ";");
      }
    }
    return out;
  }

  // &#NNN; or &#xHHH; naming a Unicode scalar value other than NUL.
  static std::optional<char32_t> character_reference(std::string_view name) {
    // Requires '#' and at least one more character, so name[0] below is inside the view; for "#x"
    // the digits end up empty and from_chars fails.
    if (name.size() < 2 || name[0] != '#') return std::nullopt;
    int base = 10;
    name.remove_prefix(1);
    if (name[0] == 'x' || name[0] == 'X') {
      base = 16;
      name.remove_prefix(1);
    }
    std::uint32_t value = 0;
    // from_chars must consume every character: "#65" gives 65, "#x41" gives 0x41, while "#12a" or
    // an overflowing value gives nullopt.
    const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), value, base);
    if (ec != std::errc() || end != name.data() + name.size()) return std::nullopt;
    // NUL and anything utf8::is_scalar rejects make unescape report an unknown entity.
    if (value == 0 || !utf8::is_scalar(value)) return std::nullopt;
    return static_cast<char32_t>(value);
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

// The text content of an element whose opening tag has been read.
Result<std::string> element_text(Reader& in, const Reader::Tag& open) {
  // <string/> yields an empty string and has no closing tag to read.
  if (open.empty) return std::string();
  Result<std::string> text = in.text();
  if (!text) return text;
  if (Status s = in.close(open.name); !s) return Error{s.error()};
  return text;
}

// Reads one value element: true and false may be <true/> or <true></true>, string and integer take
// their text, and any other element, such as <array> or <dict>, is skipped whole and kept only by
// its name.
Result<PlistValue> value(Reader& in) {
  Result<Reader::Tag> open = in.tag();
  if (!open) return Error{open.error()};
  if (open->closing) return fail("Info.plist: expected a value, found </" + open->name + ">");
  if (open->name == "true" || open->name == "false") {
    if (!open->empty) {
      // Nothing may sit inside <true></true>; text there makes close fail with "expected a tag".
      if (Status s = in.close(open->name); !s) return Error{s.error()};
    }
    return PlistValue(open->name == "true");
  }
  if (open->name == "string") {
    Result<std::string> text = element_text(in, *open);
    if (!text) return Error{text.error()};
    return PlistValue(std::move(text.value()));
  }
  if (open->name == "integer") {
    Result<std::string> text = element_text(in, *open);
    if (!text) return Error{text.error()};
    const std::string& digits = text.value();
    NSInteger number = 0;
    // The whole text must be the number: "-42" parses, while " 42", "+42" and values outside
    // NSInteger's range fail.
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (ec != std::errc() || end != digits.data() + digits.size()) {
      return fail("Info.plist: bad integer \"" + digits + "\"");
    }
    return PlistValue(number);
  }
  if (!open->empty) {
    if (Status s = in.skip_element(open->name); !s) return Error{s.error()};
  }
  return PlistValue(PlistOther{open->name});
}

}  // namespace

Result<InfoDictionary> parse_info_plist(std::string_view text) {
  Reader in(text);
  Result<Reader::Tag> root = in.tag();
  if (!root) return Error{root.error()};
  // The root must be an opening <plist>, not <plist/>; tag() has already passed any XML
  // declaration, comment and doctype.
  if (root->closing || root->empty || root->name != "plist") {
    return fail("Info.plist: the document is not a property list");
  }
  Result<Reader::Tag> dict = in.tag();
  if (!dict) return Error{dict.error()};
  // <dict/> is accepted and yields an empty dictionary.
  if (dict->closing || dict->name != "dict") {
    return fail("Info.plist: the property list is not a dictionary");
  }
  InfoDictionary out;
  if (!dict->empty) {
    for (;;) {
      Result<Reader::Tag> key = in.tag();
      if (!key) return Error{key.error()};
      // Only </dict> ends the loop; any other closing tag, or an element other than <key>, fails.
      if (key->closing && key->name == "dict") break;
      if (key->closing || key->name != "key") return fail("Info.plist: expected <key>");
      Result<std::string> name = element_text(in, *key);
      if (!name) return Error{name.error()};
      Result<PlistValue> v = value(in);
      if (!v) return Error{v.error()};
      // insert_or_assign lets a repeated key keep its last value.
      out.insert_or_assign(std::move(name.value()), std::move(v.value()));
    }
  }
  if (Status s = in.close("plist"); !s) return Error{s.error()};
  if (Status s = in.skip_misc(); !s) return Error{s.error()};
  if (!in.at_end()) return fail("Info.plist: text after the property list");
  return out;
}

Result<InfoDictionary> read_info_plist(const std::string& path) {
  // Binary mode keeps the bytes unchanged; "\r\n" line endings need no handling because is_space
  // treats '\r' as white space.
  std::ifstream file(path, std::ios::binary);
  if (!file) return fail("Info.plist: cannot read " + path);
  std::ostringstream text;
  // The Reader only views the string from text.str(), which lives until parse_info_plist returns
  // its owned strings.
  text << file.rdbuf();
  return parse_info_plist(text.str());
}

}  // namespace varnel::platform
