#include "loose/search.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>

#include "loose/rules.hpp"
#include "rows/weights.hpp"

namespace varnel::loose {
namespace {

const Index& words() {
  static const Index index = Index::build({
      {"ভালোবাসি", 5000}, {"ভালবাসা", 3000}, {"কর্ম", 8000},    {"করম", 50},
      {"ক্রম", 2000},      {"ঘাট", 1500},     {"ঘাত", 1200},    {"গত", 30000},
      {"দোকানি", 300},    {"দোকান", 4000},   {"তাল", 900},     {"তা", 90000},
      {"বলতে", 6000},     {"বলে", 50000},    {"চালে", 400},    {"চলে", 20000},
      {"নিরানন্দ", 40},    {"নদী", 3000},     {"নদ", 200},      {"সময়", 20000},
      {"শহর", 3000},      {"সত্য", 5000},     {"সত্তা", 300},    {"হয়ে", 30000},
      {"মানুষের", 8000},   {"মানুষ", 20000},   {"আমি", 100000},  {"শিক্ষক", 3000},
      {"পরীক্ষা", 4000},   {"কাপড়", 2000},    {"কাপ", 3000},    {"বাংলা", 9000},
      {"স্টেশন", 900},     {"অ্যাকাউন্ট", 500}, {"দ্বিতীয়", 6000}, {"দিতে", 9000},
      {"রোড", 2000},      {"রড", 300},       {"বাচ্চা", 4000},  {"টিভি", 3000},
      {"তব", 400},        {"এটিএম", 300},    {"আত্ম", 3000},    {"চাঁদ", 3000},
      {"চান", 9000},      {"শিক্ষা", 5000},   {"মন্ত্রী", 5000},  {"টিম", 2000},
      {"তাম", 50},        {"পাইপলাইন", 300}, {"পিপে", 200},    {"হেরিটেজ", 200},
      {"জেনারেশন", 300},  {"সাবওয়ে", 100},   {"হ্যান্ড", 3000},  {"হান্ড", 100},
      {"হাত", 20000},     {"হ্যাট", 300},     {"স্টাইল", 2000},  {"ইনকাম", 300},
      {"ফ্যাক্ট", 300},     {"সিজন", 500},     {"চেয়ার", 2000},  {"চার", 9000},
      {"বোট", 500},       {"বাত", 2000},     {"বাইক", 2000},   {"বইকে", 1000},
      {"বড়", 20000},      {"ব্রো", 2000},     {"বিশ্ব", 9000},   {"আন্তর্জাতিক", 6000},
  });
  return index;
}

// Whole words the spelling could mean, best score first.
std::vector<std::string> ranked(std::string_view roman) {
  std::vector<Match> matches = search(words(), roman);
  std::erase_if(matches, [](const Match& m) { return !m.complete; });
  std::stable_sort(matches.begin(), matches.end(), [](const Match& a, const Match& b) {
    return rank::loose_score(a.cost, a.weight) < rank::loose_score(b.cost, b.weight);
  });
  std::vector<std::string> out;
  for (const Match& m : matches) out.push_back(m.word);
  return out;
}

struct Case {
  const char* roman;
  const char* word;
  bool first;  // the best match; else among the first three
};

// One or two real chat spellings for each way people leave the phonetic scheme.
const Case kCases[] = {
    {"nirananda", "নিরানন্দ", true},     // "a" for the inherent vowel
    {"ghat", "ঘাট", false},             // t for ট
    {"nodi", "নদী", true},              // i for ী
    {"somoy", "সময়", true},             // o for the inherent vowel, y for য়
    {"shohor", "শহর", true},            // sh for শ
    {"manusher", "মানুষের", true},       // sh for ষ
    {"dokani", "দোকানি", true},         // o for ো
    {"chale", "চালে", false},           // ch, a for া
    {"chole", "চলে", true},             //
    {"taal", "তাল", true},              // aa
    {"boltey", "বলতে", true},           // final ey
    {"kormo", "কর্ম", true},             // the reph from plain r
    {"bhalobashi", "ভালোবাসি", true},   // sh for স
    {"valobasa", "ভালবাসা", true},      // v for ভ
    {"hoe", "হয়ে", true},               // য় left out
    {"shotto", "সত্য", true},            // a doubled letter for the ya-phala
    {"bishsho", "বিশ্ব", true},          // a two-letter consonant written twice for the ba-phala
    {"ontorjatik", "আন্তর্জাতিক", true},  // o for আ at the start: অ and আ are heard alike
    {"shikkhok", "শিক্ষক", true},        // kkh
    {"porikkha", "পরীক্ষা", true},       //
    {"kapor", "কাপড়", false},           // r for ড়
    {"boro", "বড়", true},            // a vowel read as the inherent one takes no hasanta after it
    {"boat", "বোট", true},           // ... nor a vowel sign
    {"bike", "বাইক", true},          // ... and ই inside a word seldom follows a consonant letter
    {"station", "স্টেশন", true},      // English spelling of a loanword
    {"account", "অ্যাকাউন্ট", false},  //
    {"road", "রোড", true},
    {"team", "টিম", true},                  // ea for ি                  // oa for ো
    {"ditiyo", "দ্বিতীয়", true},             // the ba-phala left out
    {"bachha", "বাচ্চা", true},              // chh for চ্চ
    {"chnad", "চাঁদ", true},                 // n before the vowel for the chandrabindu
    {"nodir", "নদীর", true},                // a listed word with an ending the list lacks
    {"shohorke", "শহরকে", true},            //
    {"shikkhamontri", "শিক্ষামন্ত্রী", true},  // two listed words written as one
    {"pipeline", "পাইপলাইন", true},         // a silent e makes the vowel before it long
    {"heritage", "হেরিটেজ", true},          //
    {"generation", "জেনারেশন", true},       // soft g, -ation
    {"subway", "সাবওয়ে", true},             //
    {"hand", "হ্যান্ড", true},                // a in a closed syllable at the end
    {"hat", "হাত", true},                   // ... but a Bengali word stays first
    {"style", "স্টাইল", true},               // y as a long i
    {"income", "ইনকাম", true},              // o as in come
    {"fact", "ফ্যাক্ট", true},                // hard c
    {"season", "সিজন", true},               // s between vowels
    {"chair", "চেয়ার", true},               // air
    {"tv", "টিভি", true},                   // an abbreviation read letter by letter
    {"atm", "এটিএম", false},                //
};

TEST(LooseSearch, FindsTheWordPeopleMean) {
  for (const Case& c : kCases) {
    const std::vector<std::string> got = ranked(c.roman);
    const auto at = std::find(got.begin(), got.end(), c.word) - got.begin();
    if (at == static_cast<std::ptrdiff_t>(got.size())) {
      ADD_FAILURE() << c.roman << " does not reach " << c.word;
    } else if (c.first) {
      EXPECT_EQ(at, 0) << c.roman << " -> " << got.front();
    } else {
      EXPECT_LT(at, 3) << c.roman;
    }
  }
}

TEST(LooseRules, WriteNuktaLettersPrecomposed) {
  // The dictionary keeps য় ড় ঢ় as single letters: a reading written with a
  // separate nukta would never match a word.
  const Rules& table = rules();
  const std::uint8_t nukta = label_of(0x09BC);
  auto check = [&](const std::vector<Rule>& rules) {
    for (const Rule& r : rules) {
      EXPECT_EQ(std::count(r.labels.begin(), r.labels.end(), nukta), 0) << r.roman;
    }
  };
  for (const std::vector<Rule>& rules : table.by_letter) check(rules);
  check(table.insertions);
  for (const std::string& ending : table.endings) {
    EXPECT_EQ(ending.find("\u09BC"), std::string::npos) << ending;
  }
}

// The printed table is the one the search uses: a line per rule, each pass
// in it (a rule the silent-e pass made, a doubled consonant's ya-phala).
TEST(LooseRules, DescribeListsEveryRuleAfterThePasses) {
  const Rules& table = rules();
  const std::string text = describe(table);
  std::size_t count = table.insertions.size() + 26 + table.endings.size();
  for (const std::vector<Rule>& rules : table.by_letter) count += rules.size();
  EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')), count);
  for (const char* line :
       {"kh\tখ\t0\tany\tnext=\tbefore=\n", "ike\tাইক\t", "tt\tত্য\t", "ending\tগুলোকে\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
}

TEST(LooseSearch, CompletesAWordBeingTyped) {
  // The keys so far, read loosely, begin the word; the last keys may be the
  // start of a rule's letters ("kk" of "kkh": ক্ষ, "sh" of "shi").
  const std::pair<const char*, const char*> cases[] = {
      {"manu", "মানুষ"},      {"porikk", "পরীক্ষা"}, {"shiksh", "শিক্ষা"},
      {"bhalob", "ভালবাসা"}, {"bangl", "বাংলা"},
  };
  for (const auto& [roman, word] : cases) {
    const std::vector<Match> matches = search(words(), roman);
    const auto it = std::find_if(matches.begin(), matches.end(),
                                 [&](const Match& m) { return m.word == word; });
    ASSERT_NE(it, matches.end()) << roman;
    EXPECT_FALSE(it->complete) << roman;
    // Each longer word once, and never offered as a whole reading of the keys.
    EXPECT_EQ(std::count_if(matches.begin(), matches.end(),
                            [&](const Match& m) { return m.word == word; }),
              1)
        << roman;
  }
  // Looking for longer words never changes the whole words: keys that end
  // inside a rule's letters read nothing whole there.
  SearchLimits whole_only;
  whole_only.completions = 0;
  for (const Case& c : kCases) {
    for (std::size_t n = 1; n <= std::string_view(c.roman).size(); ++n) {
      const std::string roman(c.roman, n);
      std::vector<Match> with = search(words(), roman);
      std::erase_if(with, [](const Match& m) { return !m.complete; });
      const std::vector<Match> without = search(words(), roman, whole_only);
      EXPECT_TRUE(std::equal(
          with.begin(), with.end(), without.begin(), without.end(),
          [](const Match& x, const Match& y) { return x.word == y.word && x.cost == y.cost; }))
          << roman;
    }
  }
}

TEST(LooseSearch, EndingsFollowOnlyWhatTheyCanFollow) {
  // ে follows a consonant and য় a vowel: নদী takes no ে, শহর no য়.
  for (const char* roman : {"nodie", "shohoray", "shohory"}) {
    for (const Match& m : search(words(), roman)) {
      EXPECT_EQ(m.word.find("ীে"), std::string::npos) << roman << " -> " << m.word;
      EXPECT_EQ(m.word.find("রয়"), std::string::npos) << roman << " -> " << m.word;
    }
  }
  // A form the list has is found once, with its own frequency.
  const std::vector<Match> matches = search(words(), "manusher");
  EXPECT_EQ(std::count_if(matches.begin(), matches.end(),
                          [](const Match& m) { return m.complete && m.word == "মানুষের"; }),
            1);
}

TEST(LooseSearch, AnswersDoNotDependOnTheSearchesBefore) {
  // A search keeps its tables on its thread for the next one: every prefix of
  // these spellings, searched after each other (long ones that grow the
  // tables, then short ones), must answer as on a thread of its own.
  std::vector<std::string> romans;
  for (const Case& c : kCases) {
    for (std::size_t n = 1; n <= std::string_view(c.roman).size(); ++n) {
      romans.emplace_back(c.roman, n);
    }
  }
  romans.insert(romans.begin() + static_cast<std::ptrdiff_t>(romans.size() / 2),
                {std::string(kMaxRoman, 'a'), "shikkhamontrirdeshshohor", "x"});
  auto same = [](const std::vector<Match>& a, const std::vector<Match>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Match& x, const Match& y) {
      return x.word == y.word && x.cost == y.cost && x.weight == y.weight &&
             x.complete == y.complete;
    });
  };
  for (const std::string& roman : romans) {
    std::vector<Match> alone;
    std::thread([&] { alone = search(words(), roman); }).join();
    EXPECT_TRUE(same(search(words(), roman), alone)) << roman;
  }
}

TEST(LooseSearch, OddInputFindsLittleAndNeverFails) {
  EXPECT_TRUE(search(words(), "").empty());
  EXPECT_TRUE(search(words(), std::string(200, 'k')).empty());  // longer than any word
  EXPECT_TRUE(search(Index::build({}), "ami").empty());
  for (const char* roman : {"12345", "a1b2", "!!??", "\xE0\xA6\x95", "qqqqqqqqqqqqqqqqqqqq"}) {
    const std::vector<Match> matches = search(words(), roman);
    EXPECT_LE(matches.size(), SearchLimits{}.words + SearchLimits{}.completions) << roman;
  }
  EXPECT_EQ(ranked("AMI").front(), "আমি");  // capitals read as letters
}

}  // namespace
}  // namespace varnel::loose
