/*
 * Finds an emoji by name in a tab-separated table built into the program. The table is parsed
 * once, on first use, into two maps whose string_view keys and values point into that text. One
 * map is keyed by "language\tword" and the other by the loose folding of each Bengali word.
 * by_name() first reads the name phonetically and folds it for the Bengali map, then falls back to
 * the lowercased name among the English rows.
 */
#include "engine/tools/emoji.hpp"

#include "common/utf8.hpp"
#include "sutali/parser.hpp"

namespace varnel::embedded {
// Defined elsewhere. The maps' views depend on this text living as long as the process.
std::string_view emoji_table();
}  // namespace varnel::embedded

namespace varnel {
namespace {

constexpr std::size_t kMaxName = 30;

struct Row {
  std::string_view language;
  std::string_view word;
  std::string_view key;  // "language\tword"
  std::string_view emoji;
};

// Calls `f` for each row; lines with fewer than two tabs are skipped and a
// third tab ends the emoji field.
template <class F>
void for_each_row(std::string_view text, F&& f) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // The final line needs no line feed, because npos takes the rest of the text.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    const std::size_t tab1 = line.find('\t');
    if (tab1 == std::string_view::npos) continue;
    const std::size_t tab2 = line.find('\t', tab1 + 1);
    if (tab2 == std::string_view::npos) continue;
    std::string_view emoji = line.substr(tab2 + 1);
    emoji = emoji.substr(0, emoji.find('\t'));
    // The key runs from the line start to the second tab, so it is a view into the line itself and
    // needs no allocation.
    f(Row{line.substr(0, tab1), line.substr(tab1 + 1, tab2 - tab1 - 1), line.substr(0, tab2),
          emoji});
  }
}

bool allowed_name(std::string_view name) {
  if (name.empty() || name.size() > kMaxName) return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

namespace detail {

std::string loose(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : utf8::decode(text)) {
    switch (c) {
      case U'\u0988':
        c = U'\u0987';
        break;
      case U'\u098A':
        c = U'\u0989';
        break;
      case U'\u09A3':
        c = U'\u09A8';
        break;
      case U'\u09AF':
      case U'\u09DF':  // য় folds like য followed by the nukta
        c = U'\u099C';
        break;
      case U'\u09B6':
      case U'\u09B7':
        c = U'\u09B8';
        break;
      case U'\u09C0':
        c = U'\u09BF';
        break;
      case U'\u09C2':
        c = U'\u09C1';
        break;
      case U'\u09DC':
        c = U'\u09A1';
        break;
      case U'\u09DD':
        c = U'\u09A2';
        break;
      case U'\u09BC':
        continue;
      default:
        break;
    }
    utf8::append(out, c);
  }
  return out;
}

EmojiMaps build_emoji_maps(std::string_view text) {
  EmojiMaps maps;
  // insert_or_assign lets a later row with the same language and word replace an earlier one.
  for_each_row(text, [&](const Row& row) { maps.table.insert_or_assign(row.key, row.emoji); });
  // Exact spellings first, so that a variant never takes a word's own key.
  for (const bool folded_pass : {false, true}) {
    for_each_row(text, [&](const Row& row) {
      if (row.language != "bn") return;
      std::string key = loose(row.word);
      // On the first pass the test picks words that loose() leaves unchanged, and on the second
      // pass the words it changes. try_emplace then keeps whichever row reached a key first.
      if ((key != row.word) == folded_pass) maps.loose_table.try_emplace(std::move(key), row.emoji);
    });
  }
  return maps;
}

}  // namespace detail

std::string_view emoji_table_text() { return embedded::emoji_table(); }

const EmojiMaps& emoji_maps() {
  // Built on the first call only. C++ initialises a function-local static exactly once, even with
  // concurrent callers.
  static const EmojiMaps maps = detail::build_emoji_maps(emoji_table_text());
  return maps;
}

std::optional<std::string_view> by_name(std::string_view name) {
  // Only 1 to 30 ASCII letters, digits, "-" and "_" pass, so the byte-by-byte lowering below
  // covers every letter of the name.
  if (!allowed_name(name)) return std::nullopt;
  const EmojiMaps& maps = emoji_maps();
  // A Bengali match wins over an English one for the same name.
  const auto bn = maps.loose_table.find(detail::loose(sutali::phonetic(name)));
  if (bn != maps.loose_table.end()) return bn->second;
  std::string key = "en\t";
  for (char c : name) key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  const auto en = maps.table.find(key);
  if (en != maps.table.end()) return en->second;
  return std::nullopt;
}

}  // namespace varnel
