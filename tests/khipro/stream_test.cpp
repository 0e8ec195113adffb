// The conversion fed in pieces against the whole key text at once, for
// definitions that edit far back, use marks, halt, or run into the step and
// entry bounds, with text set aside after a few characters.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

#include "common/utf8.hpp"
#include "engine/khipro/input_method.hpp"
#include "engine/khipro/stream.hpp"
#include "sutali/words.hpp"

namespace varnel::khipro {
namespace {

std::string in_pieces(ConvertStream& stream, std::string_view keys, std::size_t largest,
                      std::mt19937& rng) {
  for (std::size_t at = 0; at < keys.size();) {
    const std::size_t n = std::min<std::size_t>(1 + rng() % largest, keys.size() - at);
    stream.feed(keys.substr(at, n));
    at += n;
  }
  std::string out;
  EXPECT_TRUE(stream.finish([&](std::string_view s) { out.append(s); }));
  return out;
}

std::string example() {
  std::string text;
  std::ifstream in(VARNEL_SOURCE_DIR "/data/khipro/example.khipro");
  std::getline(in, text, '\0');
  return text;
}

// States s0 to s`levels` - 1, each entering the next twice.
std::string fan(int levels) {
  std::string d;
  for (int i = 0; i < levels; ++i) {
    const std::string next = std::to_string(i + 1);
    d.append(" (s").append(std::to_string(i)).append(" (t \"x\"");
    if (i + 1 < levels)
      d.append(" (shift s").append(next).append(") (shift s").append(next).append(")");
    d.append("))");
  }
  return d;
}

const std::string kDefinitions[] = {
    example(),
    // Edits at and far before the cursor, moves to the start and the end.
    R"((map (m ("a" (delete @-)) ("b" (move @-5) "X") ("c" "C") ("d" (delete @-3))
      ("e" (move @<)) ("f" (move @>)) ("u" (undo)) ("g" (move @+2) "G") ("w" "WW")))
      (state (init (m))))",
    // Marks, set and not.
    R"((map (m ("m" (mark p)) ("x" "X") ("j" (move p) "J") ("d" (delete p)) ("u" (undo))
      ("e" (move @<)) ("z" (delete @-)) ("y" "YY")))
      (state (init (m))))",
    // States with no branches, fallback, fusion.
    R"((map (v ("o") ("a" "A")) (w ("i" "I")) (k ("k" "K") ("kh" "KH")))
      (state (init (v (shift fusion_possible)) (k)) (fusion_possible (w)) (shor_state (w "S"))))",
    // Entries that insert and shift away: the step bound.
    R"((state (init (t "xyz" (shift s))) (s)))",
    // Entries shifting back and forth: the nesting bound halts the run.
    R"((map (m ("a" "A") ("h" (shift s)))) (state (init (m)) (s (t "s" (shift s2))) (s2 (t (shift s)))))",
    // Steps that make many entries, and an initial entry that does: the
    // entry budget grows with the keys.
    R"((map (m ("f" (shift s0)) ("a" "A"))) (state (init (m)))" + fan(8) + ")",
    R"((map (m ("a" "A"))) (state (init (t (shift s0) (shift go))) (go (m)))" + fan(9) + ")",
    // No init state.
    R"((map (m ("a" "A"))) (state (s (m))))",
};

TEST(KhiproStream, ChunkedIsWhole) {
  std::mt19937 rng(6);
  std::string words;
  for (const auto& w : sutali::testing::roman_words(5000, 3)) words += w + " ";
  for (const std::string& definition : kDefinitions) {
    // The definitions that make hundreds of entries a key are slow to run
    // over long texts, whole or in pieces.
    const bool heavy = definition.find("(s8 ") != std::string::npos;
    const InputMethod im = InputMethod::parse(definition);
    // Keys of the definition's own rules and some that are not.
    std::u32string own = U" .q";
    for (const auto& [name, rules] : im.maps()) {
      for (const auto& rule : rules) own += rule.keys;
    }
    ConvertStream small(im, 3, 5, 7);  // sets text aside all the time
    ConvertStream usual(im);
    for (int round = 0; round < 200; ++round) {
      std::string keys;
      const std::size_t length = round < 180 || heavy ? rng() % 40 : rng() % 2000;
      for (std::size_t i = 0; i < length; ++i) {
        const std::u32string_view chars = own;
        keys += utf8::encode(chars[rng() % chars.size()]);
      }
      const std::string whole = im.convert(std::string_view(keys));
      ASSERT_EQ(in_pieces(small, keys, 1 + rng() % 9, rng), whole) << definition << "\n" << keys;
      ASSERT_EQ(in_pieces(usual, keys, 1 + rng() % 300, rng), whole) << definition << "\n" << keys;
    }
    if (heavy) continue;
    const std::string whole = im.convert(std::string_view(words));
    EXPECT_TRUE(in_pieces(small, words, 1 << 12, rng) == whole) << definition;
    EXPECT_TRUE(in_pieces(usual, words, 1 << 16, rng) == whole) << definition;
  }
}

}  // namespace
}  // namespace varnel::khipro
