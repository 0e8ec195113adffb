// The linear conversions against the literal rules: the same output on the
// example words, on every word of the hunspell-bn list, and on the whole list
// as one text. And the round trip of the list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/legacy/bijoy.hpp"
#include "engine/legacy/bijoy_chunks.hpp"
#include "literal_bijoy.hpp"
#include "roundtrip.hpp"
#include "support/hunspell_words.hpp"

namespace varnel {
namespace {

// Texts that reach every rule, including malformed orders.
const char* const unicode_texts[] = {
    "আমার সোনার বাংলা",
    "আমি তোমায় ভালোবাসি",
    "কর্ম",
    "ক্রিকেট",
    "কৌশল",
    "রুপা",
    "গুরু",
    "মূল্য",
    "হৃদয়",
    "স্বপ্ন",
    "উজ্জ্বল",
    "মন্ত্রী",
    "রাষ্ট্র",
    "কার্তিক",
    "আট্\u200Cকে",
    "আট্\u200Dকে",
    "র্\u200Cক",
    "র্\u200Dক",
    "র্",
    "র্র্ক",
    "কর্\u200C",
    "ি",
    "িে",
    "কিে",
    "ে ে",
    "ক্ষ্মী",
    "ক্ষ্ম্য",
    "ণ্ট্ট",
    "ক্ক্ক্ক্ক",
    "ন্ম্",
    "ন্দ্রু",
    "স্প্লু",
    "ষ্ণু",
    "শ্রু",
    "ক্রূ",
    "ত্ত্র",
    "ক্ত্র",
    "দ্গ",
    "ন্ত",
    "্র",
    "্রকি",
    "ভ্র্",
    "্ব্ম্ল",
    "্ণ্ল",
    "ড\u09BCু",
    "ঢ়ু",
    "য়ু",
    "“কো”",
    "Rz",
    "জু",
    "\t\nে",
    "১২৩৳।॥ৎংঃঁ",
    "ো",
    "ৌ",
    "অআইঈউঊঋএঐওঔ",
    "\uFDD0",
    "x\u200Cি",
};

const char* const bijoy_texts[] = {
    "Kg©",  "wKQz", "wµ‡KU", "†KŠkj",   "Avgvi †mvbvi evsjv",
    "¯^cœ", "123",  "©",     "w",       "o©",
    "K&i",  "©©K",  "vv©",   "K‹©‹©",   "Kv©©",
    "K&©",  "w©K",  "wiK",   "w©",      "‡v",
    "Av",   "ÿw",   "wÿ",    "\uFDD0©", "K‹‹©v©",
    "K¨©",  "ª©",   "&&©",   "Ab¨vb¨",
};

TEST(BijoyLiteral, ExamplesMatchTheLiteralRules) {
  for (const char* t : unicode_texts) {
    EXPECT_EQ(unicode_to_bijoy(t), literal::unicode_to_bijoy(t)) << t;
    EXPECT_EQ(bijoy_to_unicode(t), literal::bijoy_to_unicode(t)) << t;
  }
  for (const char* t : bijoy_texts) {
    EXPECT_EQ(bijoy_to_unicode(t), literal::bijoy_to_unicode(t)) << t;
    EXPECT_EQ(unicode_to_bijoy(t), literal::unicode_to_bijoy(t)) << t;
  }
}

class HunspellBn : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    words_ = new std::vector<std::string>(testing::hunspell_bn_words());
  }
  static void TearDownTestSuite() {
    delete words_;
    words_ = nullptr;
  }
  static const std::vector<std::string>& words() { return *words_; }

 private:
  static std::vector<std::string>* words_;
};

std::vector<std::string>* HunspellBn::words_ = nullptr;

TEST_F(HunspellBn, EveryWordMatchesTheLiteralRules) {
  ASSERT_EQ(words().size(), 110750u) << "hunspell-bn is needed: " << testing::hunspell_bn_path;
  std::size_t mismatches = 0;
  for (const auto& w : words()) {
    const std::string bijoy = unicode_to_bijoy(w);
    const bool same = bijoy == literal::unicode_to_bijoy(w) &&
                      bijoy_to_unicode(bijoy) == literal::bijoy_to_unicode(bijoy) &&
                      bijoy_to_unicode(w) == literal::bijoy_to_unicode(w);
    if (!same && ++mismatches <= 5) ADD_FAILURE() << w;
  }
  EXPECT_EQ(mismatches, 0u);
}

// Every word comes back from Bijoy unless it holds one of the known losses of
// the encoding rules.
TEST_F(HunspellBn, EveryWordRoundTripsButForKnownLosses) {
  ASSERT_FALSE(words().empty());
  std::size_t unexplained = 0;
  for (const auto& w : words()) {
    if (!test::round_trips(w) && test::loss_cause(w).empty() && ++unexplained <= 5)
      ADD_FAILURE() << w << " -> " << unicode_to_bijoy(w);
  }
  EXPECT_EQ(unexplained, 0u);
}

// The words as one text, a few to a line, so that the rules meet word
// boundaries, white space and line ends.
std::string long_text(const std::vector<std::string>& words, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count && i < words.size(); ++i) {
    text += words[i];
    text += i % 8 == 7 ? '\n' : ' ';
  }
  return text;
}

// The literal rules take time that grows with the square of the text (about
// 20 s of CPU for the whole list), so by default the one-text check reads the
// first part of the list; VARNEL_BIJOY_LONG_TEXT_WORDS=0 in the environment
// runs it on the whole list, another number on that many words.
#ifndef VARNEL_BIJOY_LONG_TEXT_WORDS
#define VARNEL_BIJOY_LONG_TEXT_WORDS 25000
#endif

std::size_t long_text_words(std::size_t all) {
  std::size_t count = VARNEL_BIJOY_LONG_TEXT_WORDS;
  if (const char* env = std::getenv("VARNEL_BIJOY_LONG_TEXT_WORDS"))
    count = std::strtoul(env, nullptr, 10);
  return count == 0 ? all : std::min(count, all);
}

TEST_F(HunspellBn, TheListAsOneTextMatchesTheLiteralRules) {
  ASSERT_FALSE(words().empty());
  const std::size_t count = long_text_words(words().size());
  const std::string text = long_text(words(), count);
  const std::string bijoy = literal::unicode_to_bijoy(text);
  const std::string unicode = literal::bijoy_to_unicode(bijoy);
  EXPECT_TRUE(unicode_to_bijoy(text) == bijoy);
  EXPECT_TRUE(bijoy_to_unicode(bijoy) == unicode);
  // In small pieces, so that the text is cut at many places.
  EXPECT_TRUE(bijoy::unicode_to_bijoy(text, 100) == bijoy);
  EXPECT_TRUE(bijoy::bijoy_to_unicode(bijoy, 100) == unicode);
}

}  // namespace
}  // namespace varnel
