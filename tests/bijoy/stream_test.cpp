// The streaming conversion against whole-text conversion: on real Bengali
// (the hunspell-bn list, with its Bijoy and Proshika forms), fed in blocks of
// random sizes down to single bytes and cut into the smallest pieces the cuts
// allow, every direction gives the same bytes, and a failure names the same
// place.
#include "engine/legacy/stream.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "common/utf8.hpp"
#include "engine/legacy/bijoy.hpp"
#include "engine/legacy/bijoy_chunks.hpp"
#include "engine/legacy/cp1252.hpp"
#include "engine/legacy/cuts.hpp"
#include "engine/legacy/proshika.hpp"
#include "engine/legacy/utf8_fast.hpp"
#include "support/hunspell_words.hpp"

namespace varnel {
namespace {

using legacy::ConvertStream;
using legacy::Encoding;
using legacy::StreamError;

struct Outcome {
  std::string out;
  std::optional<StreamError> error;
};

// Feeds `input` in blocks whose sizes `rng` draws from 1 to `most` bytes.
Outcome stream(Encoding from, Encoding to, bool bytes, const std::string& input, std::size_t piece,
               std::size_t most, std::mt19937& rng, unsigned threads = 1) {
  ConvertStream s(from, to, bytes, piece);
  if (threads > 1) {
    // The pieces of a block on `threads` threads of the caller's.
    s.use_for_each([threads](std::size_t n, const std::function<void(std::size_t)>& each) {
      std::atomic<std::size_t> next{0};
      std::vector<std::thread> helpers;
      for (unsigned t = 0; t < threads; ++t) {
        helpers.emplace_back([&] {
          for (std::size_t i; (i = next.fetch_add(1)) < n;) each(i);
        });
      }
      for (std::thread& helper : helpers) helper.join();
    });
  }
  Outcome r;
  std::uniform_int_distribution<std::size_t> size(1, most);
  bool ok = true;
  for (std::size_t at = 0; ok && at < input.size();) {
    const std::size_t n = std::min(size(rng), input.size() - at);
    ok = s.feed(std::string_view(input).substr(at, n), r.out);
    at += n;
  }
  if (ok) s.finish(r.out);
  r.error = s.error();
  return r;
}

Outcome whole(Encoding from, Encoding to, bool bytes, const std::string& input) {
  ConvertStream s(from, to, bytes, SIZE_MAX);
  Outcome r;
  if (s.feed(input, r.out)) s.finish(r.out);
  r.error = s.error();
  return r;
}

// Whole-text conversion with no pieces at all.
std::string reference(const std::string& text, Encoding from, Encoding to) {
  std::string unicode = text;
  if (from == Encoding::Bijoy) unicode = bijoy::bijoy_to_unicode(text, text.size() + 1);
  if (from == Encoding::Proshika) unicode = proshika_to_unicode(text);
  if (to == Encoding::Bijoy) return bijoy::unicode_to_bijoy(unicode, unicode.size() + 1);
  if (to == Encoding::Proshika) return unicode_to_proshika(unicode);
  return unicode;
}

// The word list as running text: words, punctuation, digits, a few to a line.
const std::string& real_text() {
  static const std::string text = [] {
    std::vector<std::string> words = varnel::testing::hunspell_bn_words();
    if (words.empty()) words = {"আমার", "সোনার", "বাংলা", "কর্ম", "ক্রিকেট"};
    std::mt19937 rng(11);
    std::shuffle(words.begin(), words.end(), rng);
    const char* const seps[] = {" ", " ", " ", ", ", "। ", "\n", " 12 ", "  ", "\t", " (", ") "};
    std::string t;
    for (std::size_t i = 0; i < words.size(); ++i) {
      t += words[i];
      t += seps[rng() % std::size(seps)];
    }
    return t;
  }();
  return text;
}

struct Direction {
  Encoding from;
  Encoding to;
};
const Direction kDirections[] = {
    {Encoding::Unicode, Encoding::Bijoy},    {Encoding::Bijoy, Encoding::Unicode},
    {Encoding::Unicode, Encoding::Proshika}, {Encoding::Proshika, Encoding::Unicode},
    {Encoding::Bijoy, Encoding::Proshika},   {Encoding::Proshika, Encoding::Bijoy},
};

std::string input_for(const Direction& d, const std::string& unicode) {
  if (d.from == Encoding::Unicode) return unicode;
  return legacy::convert(unicode, Encoding::Unicode, d.from);
}

TEST(ConvertStream, ChunkedIsWholeOnTheWordList) {
  std::mt19937 rng(5);
  for (const Direction& d : kDirections) {
    const std::string input = input_for(d, real_text());
    const std::string expected = reference(input, d.from, d.to);
    ASSERT_TRUE(legacy::convert(input, d.from, d.to) == expected);
    // Blocks of up to 64 KiB, pieces as small as the cuts allow.
    Outcome r = stream(d.from, d.to, false, input, 1, 1 << 16, rng);
    EXPECT_FALSE(r.error);
    EXPECT_TRUE(r.out == expected) << int(d.from) << " -> " << int(d.to);
    // Single bytes, pieces of a few characters, on a slice.
    const std::string slice = input.substr(0, 60000);
    const std::size_t end = legacy::next_cut(d.from, d.to, slice, slice.size() / 2);
    const std::string cut = slice.substr(0, end);
    r = stream(d.from, d.to, false, cut, 7, 1, rng);
    EXPECT_TRUE(r.out == reference(cut, d.from, d.to)) << int(d.from) << " -> " << int(d.to);
  }
}

TEST(ConvertStream, BytesOnTheLegacySide) {
  std::mt19937 rng(9);
  const std::string unicode = real_text().substr(0, real_text().find('\n', 200000) + 1);
  for (const Direction& d : kDirections) {
    std::string input = input_for(d, unicode);
    if (d.from != Encoding::Unicode) {
      // The bytes of the glyphs that have one.
      std::string bytes;
      for (const char32_t c : utf8::decode(input)) {
        if (const auto byte = cp1252_byte(c)) bytes += static_cast<char>(*byte);
      }
      input = bytes;
    }
    ASSERT_FALSE(input.empty());
    const Outcome w = whole(d.from, d.to, true, input);
    const Outcome r = stream(d.from, d.to, true, input, 3, 1000, rng);
    ASSERT_EQ(r.error.has_value(), w.error.has_value());
    if (w.error) {
      EXPECT_EQ(r.error->line, w.error->line);
      EXPECT_EQ(r.error->column, w.error->column);
    } else {
      EXPECT_TRUE(r.out == w.out) << int(d.from) << " -> " << int(d.to);
    }
  }
}

// The ল-phala under right-stem letters is U+2212 in Bijoy text, which has no
// byte: in bytes it is written as ¬ (0xAC), the other ল-phala glyph, and reads
// back as the same Unicode. As UTF-8 characters it stays U+2212.
TEST(ConvertStream, LaPhalaUnderRightStemLettersHasAByte) {
  const std::string words = "প্লাবন ম্লান ব্লক গ্লাস শ্লোক স্লোগান\nক্লাস উপলব্ধি";
  ASSERT_NE(unicode_to_bijoy(words).find("\u2212"), std::string::npos);
  const Outcome bytes = whole(Encoding::Unicode, Encoding::Bijoy, true, words);
  ASSERT_FALSE(bytes.error);
  std::string expected;
  for (const char32_t c : utf8::decode(unicode_to_bijoy(words))) {
    expected += static_cast<char>(c == U'\u2212' ? 0xAC : *cp1252_byte(c));
  }
  EXPECT_EQ(bytes.out, expected);
  EXPECT_EQ(bijoy_bytes_to_unicode(bytes.out), bijoy_to_unicode(unicode_to_bijoy(words)));
  // From Proshika too, and UTF-8 characters unchanged.
  const std::string proshika = unicode_to_proshika(words);
  EXPECT_EQ(whole(Encoding::Proshika, Encoding::Bijoy, true, cp1252_encode(proshika).bytes).out,
            expected);
  EXPECT_EQ(whole(Encoding::Unicode, Encoding::Bijoy, false, words).out, unicode_to_bijoy(words));
  // The word list as running text now has a byte for every glyph.
  EXPECT_FALSE(whole(Encoding::Unicode, Encoding::Bijoy, true, real_text()).error);
}

// The readers of legacy bytes against the readers of their characters: on the
// Bijoy and Proshika bytes of real text, and on random bytes of every value
// with white space and rephs among them.
TEST(LegacyBytes, ReadAsTheirCharacters) {
  std::vector<std::string> texts;
  const std::string unicode = real_text().substr(0, real_text().find('\n', 200000) + 1);
  for (const Encoding e : {Encoding::Bijoy, Encoding::Proshika}) {
    std::string bytes;
    for (const char32_t c : utf8::decode(legacy::convert(unicode, Encoding::Unicode, e))) {
      if (const auto byte = cp1252_byte(c)) bytes += static_cast<char>(*byte);
    }
    texts.push_back(bytes);
  }
  std::mt19937 rng(21);
  for (int n = 0; n < 2000; ++n) {
    std::string bytes(rng() % 40, ' ');
    for (char& b : bytes) b = static_cast<char>(rng() % 3 == 0 ? " \xA9\xD1\n"[rng() % 4] : rng());
    texts.push_back(bytes);
  }
  for (const std::string& bytes : texts) {
    const std::string text = cp1252_decode(bytes);
    ASSERT_EQ(bijoy_bytes_to_unicode(bytes), bijoy_to_unicode(text)) << text;
    ASSERT_EQ(proshika_bytes_to_unicode(bytes), proshika_to_unicode(text)) << text;
  }
}

// The UTF-8 check of the stream names the byte the shared check names.
TEST(LegacyBytes, Utf8CheckAgreesWithTheSharedOne) {
  std::mt19937 rng(23);
  const unsigned char pool[] = {'a',  ' ',  0x80, 0x8F, 0x9F, 0xA0, 0xA6, 0xA7,
                                0xBF, 0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xE1, 0xED,
                                0xEE, 0xEF, 0xF0, 0xF1, 0xF4, 0xF5, 0xFF};
  for (int n = 0; n < 50000; ++n) {
    std::string text(rng() % 24, 'a');
    for (char& b : text) b = static_cast<char>(pool[rng() % std::size(pool)]);
    ASSERT_EQ(legacy::first_invalid(text), utf8::first_invalid(text)) << n;
  }
}

TEST(ConvertStream, ByteOrderMarkIsDroppedEvenWhenSplit) {
  std::mt19937 rng(1);
  const std::string text = "\xEF\xBB\xBFকর্ম আমার";
  const Outcome r = stream(Encoding::Unicode, Encoding::Bijoy, false, text, 1, 1, rng);
  EXPECT_EQ(r.out, unicode_to_bijoy("কর্ম আমার"));
  // Legacy text read as UTF-8 keeps it: it is a character of the text there.
  EXPECT_EQ(stream(Encoding::Bijoy, Encoding::Unicode, false, "\xEF\xBB\xBFK", 1, 1, rng).out,
            bijoy_to_unicode("\xEF\xBB\xBFK"));
}

TEST(ConvertStream, IllFormedInputNamesTheSameByteWhereverTheBlocksEnd) {
  std::mt19937 rng(2);
  const std::string good = real_text().substr(0, 5000);
  for (const std::string bad : {"\xFF", "\xE0\xA6", "\xE0\xA6\x20", "\xC0\xAF", "\xED\xA0\x80"}) {
    for (const std::string& text : {good + bad + "ক", good + bad}) {
      const std::size_t at = *utf8::first_invalid(text);
      for (const std::size_t most : {1, 2, 3, 4096}) {
        const Outcome r = stream(Encoding::Unicode, Encoding::Proshika, false, text, 1, most, rng);
        ASSERT_TRUE(r.error);
        EXPECT_EQ(r.error->kind, StreamError::Kind::IllFormed);
        EXPECT_EQ(r.error->byte, at) << most;
      }
    }
  }
}

TEST(ConvertStream, UnencodableCharacterIsPlacedOnItsLineAcrossPieces) {
  std::mt19937 rng(3);
  const std::string line = "আমার সোনার বাংলা, আমি তোমায় ভালোবাসি।\n";
  std::string many;
  for (int i = 0; i < 200; ++i) many += line;
  const std::string texts[] = {
      "কর্ম\nকখ ঌ, ঌ\n",
      many + "কখ কখ কখ কখ ঌ\n",
      many.substr(0, many.size() - 1) + " কখ ঌ",
      "ক খ গ ঘ ঙ চ ছ জ ঝ ঞ ট ঠ ড ঢ ণ ত থ দ ধ ন ঌ",
  };
  struct Case {
    std::string text;
    std::size_t line, column;
  };
  std::vector<Case> cases;
  for (const std::string& text : texts) {
    // The first ঌ, counted by hand.
    const std::string before = text.substr(0, text.find("ঌ"));
    const std::size_t nl = before.rfind('\n');
    cases.push_back({text,
                     1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n')),
                     1 + utf8::length(nl == std::string::npos ? before : before.substr(nl + 1))});
  }
  for (const Encoding to : {Encoding::Bijoy, Encoding::Proshika}) {
    for (const Case& c : cases) {
      const Outcome w = whole(Encoding::Unicode, to, true, c.text);
      ASSERT_TRUE(w.error);
      EXPECT_EQ(w.error->character, U'ঌ');
      EXPECT_EQ(w.error->line, c.line);
      EXPECT_EQ(w.error->column, c.column);
      EXPECT_FALSE(w.error->in_converted_text);
      for (const std::size_t most : {1, 5, 100}) {
        const Outcome r = stream(Encoding::Unicode, to, true, c.text, 1, most, rng);
        ASSERT_TRUE(r.error);
        EXPECT_EQ(r.error->line, c.line) << most;
        EXPECT_EQ(r.error->column, c.column) << most;
      }
    }
  }
}

// Pieces converted on several threads: the same bytes, and the same failure
// named the same way (the first in the order one thread meets them), in
// every direction, legacy side as characters or bytes.
TEST(ConvertStream, ThreadsGiveTheSameBytesAndTheSameFailure) {
  const std::string unicode = real_text().substr(0, real_text().find('\n', 150000) + 1);
  const std::string middle = unicode.substr(0, unicode.find('\n', 60000) + 1);
  const std::string rest = unicode.substr(middle.size());
  std::vector<std::pair<Direction, std::string>> inputs;
  for (const Direction& d : kDirections) inputs.push_back({d, input_for(d, unicode)});
  // A character without a byte, then ill-formed UTF-8, both mid-way.
  inputs.push_back({kDirections[0], middle + "কখ ঌ\n" + rest + "\xFF" + rest});
  inputs.push_back({kDirections[2], middle + "\xC3" + rest + "কখ ঌ\n" + rest});
  // The second half of Proshika to Bijoy meets a character without a byte.
  inputs.push_back({kDirections[5], input_for(kDirections[5], middle + "ঌ\n" + rest)});
  for (const auto& [d, input] : inputs) {
    for (const bool bytes : {false, true}) {
      std::string in = input;
      if (bytes && d.from != Encoding::Unicode) in = cp1252_encode(input).bytes;
      if (in.empty()) continue;
      std::mt19937 one_rng(17), many_rng(17);
      const Outcome one = stream(d.from, d.to, bytes, in, 256, 1 << 16, one_rng, 1);
      const Outcome many = stream(d.from, d.to, bytes, in, 256, 1 << 16, many_rng, 3);
      const std::string what = std::to_string(int(d.from)) + " -> " + std::to_string(int(d.to)) +
                               (bytes ? " bytes" : "");
      EXPECT_TRUE(many.out == one.out) << what;
      ASSERT_EQ(many.error.has_value(), one.error.has_value()) << what;
      if (!one.error) continue;
      EXPECT_EQ(many.error->kind, one.error->kind) << what;
      EXPECT_EQ(many.error->byte, one.error->byte) << what;
      EXPECT_EQ(many.error->character, one.error->character) << what;
      EXPECT_EQ(many.error->line, one.error->line) << what;
      EXPECT_EQ(many.error->column, one.error->column) << what;
      EXPECT_EQ(many.error->in_converted_text, one.error->in_converted_text) << what;
    }
  }
}

// Every cut the finder gives, on random mixtures of the characters the rules
// know, is one the whole-text conversion agrees with.
TEST(Cuts, EveryCutAgreesWithTheWholeConversion) {
  std::u32string alphabet = U" \n\t\r ,.R z0A";
  for (char32_t c = U'\u0980'; c < U'\u0A00'; ++c) alphabet += c;
  alphabet += U"\u200C\u200D\u00A9\u2020\u2021\u02C6\u2030\u00D2\u00D3\u2212";
  // The characters of the legacy bytes.
  for (unsigned byte = 0x21; byte < 0x100; ++byte) {
    alphabet += cp1252_char(static_cast<unsigned char>(byte));
  }
  std::mt19937 rng(8);
  for (int round = 0; round < 20000; ++round) {
    std::u32string t;
    const std::size_t n = 2 + rng() % 24;
    for (std::size_t i = 0; i < n; ++i) {
      // Spaces often, so that cuts exist.
      t += rng() % 4 == 0 ? U' ' : alphabet[rng() % alphabet.size()];
    }
    const std::string text = utf8::encode(t);
    for (const Direction& d : kDirections) {
      const std::size_t k = legacy::next_cut(d.from, d.to, text, 1 + rng() % text.size());
      if (k == std::string_view::npos) continue;
      const std::string joined =
          reference(text.substr(0, k), d.from, d.to) + reference(text.substr(k), d.from, d.to);
      ASSERT_EQ(joined, reference(text, d.from, d.to))
          << text << " cut at " << k << ", " << int(d.from) << " -> " << int(d.to);
    }
  }
}

// The writers see nothing across a cut between syllables: converting the two
// sides apart gives the whole text's conversion, on random Bengali text
// without white space.
TEST(Cuts, EverySyllableCutAgreesWithTheWholeConversion) {
  std::u32string alphabet;
  for (char32_t c = U'\u0981'; c < U'\u09FF'; ++c) alphabet += c;
  alphabet += U"\u200C\u200D";
  std::mt19937 rng(9);
  std::size_t cuts = 0;
  for (int round = 0; round < 20000; ++round) {
    std::u32string t;
    const std::size_t n = 3 + rng() % 24;
    for (std::size_t i = 0; i < n; ++i) {
      // Letters and vowel signs often, so that syllables end.
      const char32_t common[] = {U'ক', U'র', U'ি', U'ে', U'া', U'্', U'ং', U'ো', U'ু', U'য'};
      t += rng() % 2 == 0 ? common[rng() % std::size(common)] : alphabet[rng() % alphabet.size()];
    }
    const std::string text = utf8::encode(t);
    for (const Encoding to : {Encoding::Bijoy, Encoding::Proshika}) {
      const std::size_t k = legacy::next_syllable_cut(to, text, 1 + rng() % text.size());
      if (k == std::string_view::npos) continue;
      ++cuts;
      const std::string joined = reference(text.substr(0, k), Encoding::Unicode, to) +
                                 reference(text.substr(k), Encoding::Unicode, to);
      ASSERT_EQ(joined, reference(text, Encoding::Unicode, to))
          << text << " cut at " << k << " -> " << int(to);
    }
  }
  EXPECT_GT(cuts, 5000u);
}

// Text without white space is cut between syllables once it runs past the
// bound, and converts as the whole text does; legacy text, which has no such
// cuts, and a cluster that never ends fail instead of filling memory.
TEST(ConvertStream, TextWithoutWhiteSpaceIsCutBetweenSyllablesWithinTheBound) {
  // The words alone: letters and signs, no digit, punctuation nor space.
  std::u32string letters;
  for (const char32_t c : utf8::decode(real_text().substr(0, 400000))) {
    if (c >= U'\u0981' && c <= U'\u09E3') letters += c;
  }
  const std::string unicode = utf8::encode(letters);
  // Fed 1000 bytes at a time; `held` is the most input fed but not yet
  // converted (for Unicode output, the converted text is as long in bytes).
  std::size_t held = 0;
  const auto bounded = [&held](Encoding from, Encoding to, const std::string& input) {
    ConvertStream s(from, to, false, 64, 4096);
    Outcome r;
    bool ok = true;
    held = 0;
    for (std::size_t at = 0; ok && at < input.size(); at += 1000) {
      ok = s.feed(std::string_view(input).substr(at, 1000), r.out);
      const std::size_t fed = std::min(at + 1000, input.size());
      if (to == Encoding::Unicode) held = std::max(held, fed - std::min(fed, r.out.size()));
      if (!ok) held = std::max(held, fed);
    }
    if (ok) s.finish(r.out);
    r.error = s.error();
    return r;
  };
  for (const Encoding to : {Encoding::Bijoy, Encoding::Proshika}) {
    const Outcome r = bounded(Encoding::Unicode, to, unicode);
    EXPECT_FALSE(r.error) << int(to);
    EXPECT_TRUE(r.out == reference(unicode, Encoding::Unicode, to)) << int(to);
  }
  // Legacy text has cuts only after its few glyphs that read as punctuation.
  std::string words;
  while (words.size() < 20000) words += "কাকা";
  for (const Encoding from : {Encoding::Bijoy, Encoding::Proshika}) {
    const Outcome r =
        bounded(from, Encoding::Unicode, legacy::convert(words, Encoding::Unicode, from));
    ASSERT_TRUE(r.error) << int(from);
    EXPECT_EQ(r.error->kind, StreamError::Kind::NoCut);
    EXPECT_EQ(r.error->line, 1u);
    EXPECT_LE(held, 4096u + 1000u);  // it stopped once the bound had no cut
  }
  std::string cluster;
  while (cluster.size() < 100000) cluster += "ক্";
  const Outcome r = bounded(Encoding::Unicode, Encoding::Bijoy, "আমি\n" + cluster);
  ASSERT_TRUE(r.error);
  EXPECT_EQ(r.error->kind, StreamError::Kind::NoCut);
  EXPECT_EQ(r.error->line, 2u);
  EXPECT_LE(held, 4096u + 1000u);
  // Ordinary text never comes near the bound: its pieces end at white space,
  // exactly as without one.
  const std::string text = real_text().substr(0, real_text().find('\n', 100000) + 1);
  ConvertStream tight(Encoding::Unicode, Encoding::Bijoy, false, 64, 4096);
  std::string out;
  ASSERT_TRUE(tight.feed(text, out) && tight.finish(out));
  EXPECT_TRUE(out == reference(text, Encoding::Unicode, Encoding::Bijoy));
}

}  // namespace
}  // namespace varnel
