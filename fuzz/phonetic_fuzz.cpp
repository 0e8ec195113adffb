// Any bytes through the phonetic converter: valid UTF-8 in gives valid UTF-8
// out, and the editor typing the text key by key (DEL is backspace) always
// shows exactly the one-shot conversion of the word typed so far.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/utf8.hpp"
#include "sutali/editor.hpp"
#include "sutali/parser.hpp"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// Removes `chars` characters from the end of valid UTF-8 `text`.
void drop_chars(std::string& text, std::size_t chars) {
  for (; chars > 0; --chars) {
    check(!text.empty());
    while ((static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) {
      text.pop_back();
      check(!text.empty());
    }
    text.pop_back();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const sutali::Parser parser = sutali::Parser::new_phonetic();
  const std::string out = parser.convert(input);
  if (varnel::utf8::valid(input)) check(varnel::utf8::valid(out));
  check(sutali::phonetic(input) == out);

  // Typed key by key, DEL taking the last key back: the editor keeps the
  // tokens no later key changes, and its output must always be the one-shot
  // conversion of the keys still typed. Comparing the whole word after every
  // key is quadratic, so long words are compared every 64 keys and at ends.
  const std::u32string keys = varnel::utf8::decode(input.substr(0, 8192));
  sutali::Editor editor = sutali::Editor::new_phonetic();
  std::string word;   // the keys of the current word
  std::string shown;  // the text built from the edits
  for (std::size_t k = 0; k < keys.size(); ++k) {
    const char32_t c = keys[k];
    const std::size_t before = shown.size();
    if (c == 0x7F) {
      const sutali::Edit edit = editor.pop_char();
      if (!word.empty()) word.pop_back();
      check(!edit.ended && edit.remove_bytes <= before);
      drop_chars(shown, edit.remove_chars);
      check(shown.size() == before - edit.remove_bytes);
      shown.append(edit.insert);
      check(editor.input() == word && editor.output() == shown);
      if (word.size() < 256 || k % 64 == 0) check(shown == parser.convert(word));
      continue;
    }
    if (!word.empty() && (c < 33 || c > 126)) check(shown == parser.convert(word));
    const sutali::Edit edit = editor.put_char(c);
    if (edit.ended) {
      check(edit.insert.empty() && edit.remove_bytes == 0 && edit.remove_chars == 0);
      check(editor.input().empty() && editor.output().empty());
      word.clear();
      shown.clear();
      continue;
    }
    check(c >= 33 && c <= 126);
    word.push_back(static_cast<char>(c));
    check(edit.remove_bytes <= before);
    drop_chars(shown, edit.remove_chars);
    check(shown.size() == before - edit.remove_bytes);
    shown.append(edit.insert);
    check(editor.input() == word);
    check(editor.output() == shown);
    if (word.size() < 256 || k % 64 == 0) check(shown == parser.convert(word));
  }
  check(shown == parser.convert(word));
  return 0;
}
