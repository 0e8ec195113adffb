#include "loose/rules.hpp"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "common/utf8.hpp"
#include "loose/index.hpp"

namespace varnel::loose {

namespace {

struct Row {
  std::string_view roman;
  std::string_view bengali;
  float cost;
  Context context = Context::Any;
  std::string_view next = {};
  std::string_view before = {};
};

constexpr Context C = Context::AfterConsonant;
constexpr Context V = Context::AfterVowel;
constexpr Context S = Context::WordStart;
constexpr Context Any = Context::Any;

// clang-format off
constexpr Row kTable[] = {
    // Velars.
    {"k", "ক", 0}, {"k", "খ", 0.8f}, {"kh", "খ", 0}, {"kh", "ক্ষ", 0.4f}, {"ksh", "ক্ষ", 0},
    {"kkh", "ক্ষ", 0}, {"x", "ক্স", 0.2f}, {"x", "ক্ষ", 0.4f}, {"x", "এক্স", 0.4f, S}, {"q", "ক", 0.3f},
    {"g", "গ", 0}, {"g", "ঘ", 0.8f}, {"gh", "ঘ", 0}, {"gh", "গ", 0.8f},
    {"ng", "ং", 0}, {"ng", "ঙ", 0.2f}, {"ng", "ঙ্গ", 0.3f}, {"ngg", "ঙ্গ", 0.1f}, {"nk", "ঙ্ক", 0.2f},
    {"gg", "জ্ঞ", 0.3f}, {"gy", "জ্ঞ", 0.2f}, {"gn", "জ্ঞ", 0.4f},
    // Palatals.
    {"c", "চ", 0.3f}, {"c", "ক", 0.3f}, {"c", "ছ", 0.8f}, {"c", "স", 0.6f}, {"ck", "ক", 0.1f},
    {"ch", "চ", 0}, {"ch", "ছ", 0.4f}, {"chh", "ছ", 0}, {"chh", "চ্ছ", 0.2f}, {"cch", "চ্ছ", 0.1f}, {"chh", "চ্চ", 0.3f},
    {"cch", "চ্চ", 0.2f}, {"cc", "চ্চ", 0.2f}, {"cc", "ক্স", 0.6f},
    {"j", "জ", 0}, {"j", "য", 0.3f}, {"j", "ঝ", 0.8f}, {"jh", "ঝ", 0}, {"jh", "জ", 0.8f},
    {"z", "জ", 0.2f}, {"z", "য", 0.2f}, {"z", "ঝ", 0.9f},
    // Dentals and retroflexes.
    {"t", "ত", 0}, {"t", "ট", 0.25f}, {"t", "ৎ", 0.2f}, {"t", "থ", 0.9f}, {"t", "ঠ", 1.0f},
    {"th", "থ", 0}, {"th", "ঠ", 0.4f}, {"th", "ত", 0.6f}, {"th", "ট", 0.9f},
    {"tt", "ট", 0.3f}, {"tt", "ত্ত", 0.1f}, {"tt", "ট্ট", 0.2f},
    {"d", "দ", 0}, {"d", "ড", 0.3f}, {"d", "ড়", 0.8f}, {"d", "ধ", 0.9f}, {"d", "ঢ", 1.0f},
    {"dh", "ধ", 0}, {"dh", "ঢ", 0.4f}, {"dh", "দ", 0.7f}, {"dh", "ঢ়", 0.6f},
    {"dd", "দ্দ", 0.1f}, {"dd", "ড্ড", 0.2f}, {"dd", "ড", 0.4f},
    {"n", "ন", 0}, {"n", "ণ", 0.1f}, {"n", "ং", 0.7f}, {"n", "ঙ", 0.8f}, {"n", "ঞ", 0.6f},
    {"n", "ঁ", 0.7f}, {"nn", "ন্ন", 0.1f}, {"nn", "ণ্ণ", 0.2f}, {"nn", "ণ", 0.4f},
    // Labials.
    {"p", "প", 0}, {"p", "ফ", 0.9f}, {"ph", "ফ", 0}, {"ph", "প", 0.8f}, {"f", "ফ", 0}, {"f", "প", 1.0f},
    {"b", "ব", 0}, {"b", "ভ", 0.7f}, {"bh", "ভ", 0}, {"bh", "ব", 0.7f}, {"v", "ভ", 0}, {"v", "ব", 0.3f},
    {"w", "ব", 0.6f}, {"w", "ও", 0.4f}, {"w", "্ব", 0.5f, C, "", "C"}, {"w", "য়", 0.7f, V},
    {"m", "ম", 0}, {"m", "ং", 0.9f}, {"m", "ঁ", 1.0f},
    // The rest.
    {"y", "য়", 0.1f}, {"y", "য", 0.4f}, {"y", "্য", 0.2f, C, "", "C"}, {"y", "ই", 0.5f}, {"y", "ি", 0.5f},
    {"r", "র", 0}, {"r", "ড়", 0.3f}, {"r", "ঢ়", 0.8f}, {"r", "ৃ", 0.5f}, {"r", "ঋ", 0.8f},
    {"rh", "ঢ়", 0.2f}, {"rh", "ড়", 0.4f}, {"rh", "র", 0.6f}, {"rr", "ড়", 0.5f},
    {"ri", "ৃ", 0.2f}, {"ri", "ঋ", 0.2f}, {"ree", "ৃ", 0.4f},
    {"l", "ল", 0},
    {"s", "স", 0}, {"s", "শ", 0.15f}, {"s", "ষ", 0.3f},
    {"sh", "শ", 0}, {"sh", "ষ", 0.15f}, {"sh", "স", 0.15f}, {"ss", "ষ", 0.4f}, {"ss", "স", 0.3f},
    {"h", "হ", 0}, {"h", "ঃ", 0.6f}, {"tt", "ত্ম", 0.4f}, {"dd", "দ্ম", 0.5f},
    // English spellings of loanwords.
    {"oa", "ো", 0.3f}, {"ce", "স", 0.3f}, {"tch", "চ", 0.2f}, {"ow", "ো", 0.4f}, {"ow", "াউ", 0.4f, C},
    {"ow", "াও", 0.4f, C}, {"ea", "ি", 0.3f}, {"u", "িউ", 0.5f, C}, {"we", "ওয়ে", 0.2f}, {"wi", "উই", 0.3f},
    {"tion", "শন", 0.2f}, {"sion", "শন", 0.3f}, {"ssion", "শন", 0.2f}, {"qu", "কু", 0.2f},
    {"er", "ার", 0.5f}, {"or", "ার", 0.6f}, {"u", "া", 0.7f}, {"ea", "ী", 0.3f}, {"y", "ি", 0.3f},
    {"y", "াই", 0.6f, C}, {"i", "াই", 0.7f, C}, {"ou", "ও", 0.3f}, {"ou", "াউ", 0.3f, C}, {"ou", "আউ", 0.3f, S}, {"oi", "ওই", 0.2f},
    // English consonant spellings: c and g soft before e, i, y (cent, gym),
    // wh (what: হোয়াট), silent letters (knife, bomb, night).
    {"c", "স", 0.1f, Any, "eC|eV|i|y"}, {"c", "ক", 0.1f, Any, "a|o|u|k|l|r|t|$"},
    {"sch", "স্ক", 0.2f}, {"chr", "ক্র", 0.3f}, {"g", "জ", 0.5f, Any, "e|i|y"}, {"dg", "জ", 0.1f}, {"ge", "জ", 0.4f, Any, "$|s$", "C"},
    {"wha", "হোয়া", 0.2f}, {"whe", "হোয়ে", 0.3f}, {"whi", "হোয়াই", 0.3f}, {"whi", "হুই", 0.3f},
    {"wh", "ও", 0.4f}, {"kn", "ন", 0.2f, S}, {"mb", "ম", 0.2f, Any, "$"},
    {"igh", "াই", 0.2f, C}, {"igh", "আই", 0.2f, S}, {"aigh", "েই", 0.3f, C}, {"aigh", "ে", 0.3f, C},
    {"eigh", "েই", 0.3f, C}, {"eigh", "ে", 0.3f, C},
    // English endings: nation: নেশন, vision: ভিশন / ভিজন, picture: পিকচার,
    // measure: মেজার, social: সোশ্যাল.
    {"ation", "েশন", 0.2f, C}, {"sion", "জন", 0.4f}, {"ture", "চার", 0.2f}, {"sure", "জার", 0.3f},
    {"ssure", "শার", 0.2f}, {"cial", "শাল", 0.3f}, {"cial", "শ্যাল", 0.3f}, {"tial", "শাল", 0.3f},
    {"tial", "শিয়াল", 0.4f}, {"cian", "শিয়ান", 0.2f}, {"shion", "শন", 0.2f}, {"ion", "িয়ন", 0.3f, C, "$|s$"},
    // English vowel spellings: paint: পেইন্ট / পেন্ট, play: প্লে, subway: সাবওয়ে,
    // heaven: হেভেন.
    {"ai", "েই", 0.3f, C, "C"}, {"ai", "ে", 0.4f, C, "C"}, {"ay", "েই", 0.4f, C, "$"}, {"ay", "ে", 0.4f, C, "$"},
    {"way", "ওয়ে", 0.2f}, {"ea", "ে", 0.4f},
    // chair: চেয়ার, player: প্লেয়ার, there: দেয়ার, umbrella: আমব্রেলা.
    {"air", "েয়ার", 0.3f, C}, {"air", "এয়ার", 0.3f, S}, {"ayer", "েয়ার", 0.3f, C},
    {"ere", "েয়ার", 0.4f, C, "$"}, {"u", "আ", 0.6f, S, "CC"},
    // auto: অটো, unit: ইউনিট, move: মুভ, players: প্লেয়ার্স.
    {"au", "অ", 0.3f, S}, {"u", "ইউ", 0.5f, S, "CV"}, {"ove", "ুভ", 0.5f, C, "_", "C"},
    {"ers", "ার্স", 0.2f, C, "$"},
    // four: ফোর, course: কোর্স; journal: জার্নাল, colour: কালার.
    {"ou", "ো", 0.3f, C, "r"}, {"our", "ার", 0.3f, C},
    // An English -er before a Bengali ending (officerke: অফিসারকে).
    {"er", "ার", 0.3f, C, "er|ke|de|ra|gu|ta|ti", "C"},
    {"s", "জ", 0.6f, V, "V", "V"},
    // o said as in come, love, other, month, money; a as in navy, lady.
    {"o", "া", 0.5f, C, "the|nth|ney$", "C"}, {"ome", "াম", 0.5f, C, "_", "C"},
    {"ove", "াভ", 0.5f, C, "_", "C"}, {"a", "ে", 0.4f, C, "Cy$", "C"},
    // English word ends: money: মানি, simple: সিম্পল, famous: ফেমাস, active: অ্যাকটিভ, machine: মেশিন.
    {"ey", "ি", 0.5f, C, "$"}, {"le", "ল", 0.5f, Any, "$|s$", "C"}, {"ous", "াস", 0.2f, C, "$"},
    {"ive", "িভ", 0.3f, C, "$|s$"}, {"ine", "িন", 0.3f, C, "$|s$"},
    // A closed syllable at the end: hand: হ্যান্ড.
    {"a", "্যা", 0.3f, C, "C$|CC$", "C"},
    // Vowels. An inherent vowel has no letter: "a" and "o" may stand for nothing.
    {"a", "া", 0.1f}, {"a", "", 0.7f, C}, {"a", "আ", 0}, {"a", "অ", 0.4f}, {"a", "্যা", 0.6f, C},
    {"a", "অ্যা", 0.5f, S}, {"a", "য়া", 0.5f, V}, {"a", "এ", 0.8f}, {"a", "ে", 0.9f},
    {"aa", "া", 0}, {"aa", "আ", 0},
    // aw for the sound of অ, as English says "law" (awnek: অনেক, kawtha: কথা).
    {"aw", "", 0.3f, C, "C"}, {"aw", "অ", 0.3f, S},
    {"o", "", 0, C}, {"o", "ো", 0.1f}, {"o", "অ", 0}, {"o", "ও", 0.2f}, {"o", "য়ো", 0.5f, V},
    {"o", "য়", 0.5f, V}, {"o", "ৌ", 0.8f}, {"o", "আ", 1.4f, S},
    {"oo", "ূ", 0.2f}, {"oo", "ু", 0.3f}, {"oo", "উ", 0.3f}, {"oo", "ো", 0.5f}, {"oo", "ও", 0.5f},
    {"i", "ি", 0}, {"i", "ী", 0.15f}, {"i", "ই", 0}, {"i", "ঈ", 0.4f}, {"i", "য়ি", 0.5f, V},
    {"i", "য়", 0.6f, V}, {"i", "ৈ", 0.8f},
    {"ee", "ী", 0}, {"ee", "ি", 0.2f}, {"ee", "ঈ", 0}, {"ee", "ই", 0.2f}, {"ii", "ী", 0.1f},
    {"u", "ু", 0}, {"u", "ূ", 0.15f}, {"u", "উ", 0}, {"u", "ঊ", 0.4f}, {"u", "ো", 0.8f},
    {"e", "ে", 0}, {"e", "এ", 0}, {"e", "্যা", 0.7f, C}, {"e", "অ্যা", 0.6f, S}, {"e", "য়ে", 0.4f, V},
    {"e", "ি", 0.8f}, {"e", "ই", 0.8f}, {"e", "", 0.9f, C},
    {"ey", "ে", 0.1f}, {"ey", "েয়", 0.3f}, {"ae", "ায়", 0.2f}, {"oe", "য়ে", 0.3f, C}, {"ey", "এ", 0.2f}, {"ei", "েই", 0}, {"ay", "ায়", 0.1f},
    {"ai", "ৈ", 0.3f}, {"oi", "ৈ", 0}, {"oi", "ঐ", 0}, {"ou", "ৌ", 0}, {"ou", "ঔ", 0},
    {"ow", "ৌ", 0.2f}, {"au", "ৌ", 0.3f}, {"oa", "োয়া", 0.2f}, {"wa", "ওয়া", 0.1f},
    {"wa", "য়া", 0.3f, V},
    // A chandrabindu typed as an n straight after the consonant, before the
    // vowel it sits on (bnaka: বাঁকা, chnad: চাঁদ).
    {"na", "াঁ", 0.3f, C}, {"naa", "াঁ", 0.3f, C}, {"ni", "িঁ", 0.3f, C},
    {"nu", "ুঁ", 0.3f, C}, {"ne", "েঁ", 0.3f, C}, {"no", "োঁ", 0.4f, C},
    {"nou", "ৌঁ", 0.3f, C},
    // Letters typists leave out.
    {"", "্", 0.05f, C, "", "C"}, {"", "য়", 0.5f, V}, {"", "ঁ", 0.3f}, {"", "্য", 0.7f, C, "", "C"},
    {"", "ঃ", 0.6f}, {"", "ৎ", 0.8f, C}, {"", "্ব", 0.5f, C, "", "C"},
};

// English spelling: a vowel letter, one consonant and a silent e say the
// vowel long (nice: নাইস, page: পেজ, home: হোম, tube: টিউব, theme: থিম);
// a word may go on after the e (pipeline: পাইপলাইন). Each long vowel as a
// vowel sign and, at the start of a word, as a vowel letter.
struct LongVowel {
  std::string_view roman;
  std::string_view sign;
  std::string_view letter;
  float cost;
};
constexpr LongVowel kLongVowels[] = {
    {"a", "েই", "এই", 0.6f}, {"a", "ে", "এ", 0.5f},  {"i", "াই", "আই", 0.4f}, {"o", "ো", "ও", 0.5f},
    {"u", "িউ", "ইউ", 0.4f}, {"u", "ু", "উ", 0.5f}, {"y", "াই", "আই", 0.4f},
};
// The consonants between, as English says them before an e.
constexpr std::pair<std::string_view, std::string_view> kEnglishConsonants[] = {
    {"b", "ব"}, {"c", "স"}, {"d", "ড"}, {"f", "ফ"}, {"g", "জ"}, {"k", "ক"}, {"l", "ল"}, {"m", "ম"},
    {"n", "ন"}, {"p", "প"}, {"s", "স"}, {"s", "জ"}, {"t", "ট"}, {"v", "ভ"}, {"z", "জ"},
};

// The names of the English letters as Bengali writes them.
constexpr std::string_view kLetterNames[26][3] = {
    {"এ"}, {"বি"}, {"সি"}, {"ডি"}, {"ই"}, {"এফ"}, {"জি"}, {"এইচ"}, {"আই"},
    {"জে"}, {"কে"}, {"এল"}, {"এম"}, {"এন"}, {"ও"}, {"পি"}, {"কিউ"}, {"আর"},
    {"এস"}, {"টি"}, {"ইউ"}, {"ভি"}, {"ডব্লিউ", "ডাব্লিউ", "ডাবলিউ"}, {"এক্স"}, {"ওয়াই"},
    {"জেড", "জেড়"},
};

// Endings that follow a word.
constexpr std::string_view kEndings[] = {
    "ও", "ই", "কে", "কেও", "কেই", "র", "রও", "রই", "ের", "েরও", "েরই", "রা", "রাও", "রাই",
    "েরা", "দের", "দেরও", "দেরই", "দেরকে", "েদের", "গুলো", "গুলোর", "গুলোকে", "গুলোতে",
    "গুলোও", "গুলি", "গুলির", "গুলিকে", "গুলিতে", "টা", "টাও", "টাই", "টার", "টাকে",
    "টাতে", "টি", "টিও", "টিই", "টির", "টিকে", "টুকু", "তে", "তেও", "তেই", "ে", "েও",
    "েই", "য়", "য়ও", "য়ই", "য়ে", "য়েও", "খানা", "খানি", "জন", "সহ", "মতো", "হীন",
    "বাসী", "বাবু", "বাবুর", "বাবুকে", "সাহেব", "সাহেবের", "সাহেবকে",
};
// clang-format on

std::vector<std::uint8_t> labels_of(std::string_view bengali) {
  std::vector<std::uint8_t> out;
  for (char32_t c : utf8::decode(bengali)) out.push_back(label_of(c));
  return out;
}

// The rows of the table as rules.
std::vector<Rule> table_rules() {
  std::vector<Rule> all;
  for (const Row& row : kTable) {
    all.push_back(Rule{std::string(row.roman), labels_of(row.bengali), row.cost, row.context,
                       std::string(row.next), std::string(row.before)});
  }
  return all;
}

// English spellings with a silent e: a long vowel, a consonant, the e
// (nice: নাইস), at the start of a word or after a consonant.
void add_silent_e(std::vector<Rule>& all) {
  for (const LongVowel& v : kLongVowels) {
    for (const auto& [consonant, bengali] : kEnglishConsonants) {
      const std::string roman = std::string(v.roman) + std::string(consonant) + "e";
      for (const bool start : {false, true}) {
        std::vector<std::uint8_t> labels = labels_of(start ? v.letter : v.sign);
        for (const std::uint8_t l : labels_of(bengali)) labels.push_back(l);
        all.push_back(Rule{roman, std::move(labels), v.cost,
                           start ? Context::WordStart : Context::AfterConsonant, "_", "C|$"});
      }
    }
  }
}

// A doubled consonant letter often stands for a consonant with a ya-phala
// (obbhash: অভ্যাস, shotto: সত্য), sometimes a ba- or ma-phala.
void add_doubled_consonants(std::vector<Rule>& all) {
  const std::size_t plain = all.size();
  for (std::size_t i = 0; i < plain; ++i) {
    const Rule r = all[i];  // a copy: the loop appends to `all`
    if (r.labels.size() != 1 || !is_consonant(r.labels[0]) || r.roman.empty()) continue;
    const char first = r.roman[0];
    if (first == 'a' || first == 'e' || first == 'i' || first == 'o' || first == 'u') continue;
    // The first letter doubled ("ssh"), and a two-letter consonant written
    // twice as it is heard ("shsh": bishsho, বিশ্ব).
    std::vector<std::string> doubled{std::string(1, first) + r.roman};
    if (r.roman.size() == 2 && r.roman[1] == 'h') doubled.push_back(r.roman + r.roman);
    const std::pair<char32_t, float> phalas[] = {{0x09AF, 0.3f}, {0x09AC, 0.5f}};
    for (const std::string& roman : doubled) {
      for (const auto& [phala, extra] : phalas) {
        std::vector<std::uint8_t> labels = r.labels;
        labels.push_back(label_of(0x09CD));
        labels.push_back(label_of(phala));
        all.push_back(Rule{roman, std::move(labels), r.cost + extra, r.context, r.next, r.before});
      }
    }
  }
}

// A vowel sign follows a consonant the typist wrote: after a vowel letter
// read as the inherent vowel (or dropped) it would be a second vowel on one
// consonant (boat is not বাত).
void signs_after_written_consonants(std::vector<Rule>& all) {
  const std::uint8_t first_sign = label_of(0x09BE);
  const std::uint8_t last_sign = label_of(0x09CC);
  for (Rule& rule : all) {
    if (!rule.labels.empty() && rule.labels[0] >= first_sign && rule.labels[0] <= last_sign &&
        rule.before.empty()) {
      // (A string moved in: g++ 12 warns wrongly of an overlap for a literal.)
      rule.before = std::string("_");
    }
  }
}

// An independent vowel letter after a consonant the typist wrote is mostly
// an ending at the end of the word (ঘরও, কাজই); inside the word it follows
// a vowel (বই, খাও) or starts it, and after a consonant costs more there
// (bike is not বইকে).
void split_vowel_letters(std::vector<Rule>& all) {
  constexpr float kInsideAfterConsonant = 0.4f;
  const std::uint8_t first_letter = label_of(0x0985);
  const std::uint8_t last_letter = label_of(0x0994);
  const std::size_t unsplit = all.size();
  for (std::size_t i = 0; i < unsplit; ++i) {
    const Rule rule = all[i];  // a copy: the loop appends to `all`
    if (rule.labels.empty() || rule.labels[0] < first_letter || rule.labels[0] > last_letter ||
        !rule.before.empty() || rule.roman.empty() || !is_vowel_letter(rule.roman[0]))
      continue;
    Rule after_vowel = rule;
    after_vowel.before = std::string("V|$");
    all.push_back(std::move(after_vowel));
    if (rule.next.empty()) {
      Rule at_end = rule;
      at_end.before = std::string("C");
      at_end.next = std::string("$");
      all.push_back(std::move(at_end));
      all[i].next = std::string("C|V");
    }
    all[i].before = std::string("C");
    all[i].cost += kInsideAfterConsonant;
  }
}

Rules make_rules() {
  std::vector<Rule> all = table_rules();
  add_silent_e(all);
  add_doubled_consonants(all);
  signs_after_written_consonants(all);
  split_vowel_letters(all);

  Rules r;
  for (Rule& rule : all) {
    if (rule.roman.empty()) {
      r.insertions.push_back(std::move(rule));
    } else {
      r.by_letter[static_cast<unsigned char>(rule.roman[0]) & 0x7F].push_back(std::move(rule));
    }
  }
  for (int letter = 0; letter < 26; ++letter) {
    for (std::string_view name : kLetterNames[letter]) {
      if (!name.empty()) r.letter_names[letter].push_back(labels_of(name));
    }
  }
  for (std::string_view ending : kEndings) r.endings.emplace_back(ending);
  return r;
}

}  // namespace

const Rules& rules() {
  static const Rules table = make_rules();
  return table;
}

namespace {

bool is_letter(char c) { return c >= 'a' && c <= 'z'; }

// Whether `text` starts as one alternative of a roman context asks; read
// from its end when `backwards`.
bool starts_like(std::string_view text, std::string_view pattern, bool backwards) {
  std::size_t at = 0;
  for (const char p : pattern) {
    const char c = at >= text.size() ? '\0' : backwards ? text[text.size() - 1 - at] : text[at];
    switch (p) {
      case '$':
        if (is_letter(c)) return false;
        continue;  // the end reads no letter
      case '_':
        if (is_vowel_letter(c)) return false;
        if (!is_letter(c)) continue;
        break;
      case 'V':
        if (!is_vowel_letter(c)) return false;
        break;
      case 'C':
        if (!is_letter(c) || is_vowel_letter(c)) return false;
        break;
      default:
        if (c != p) return false;
    }
    ++at;
  }
  return true;
}

// Whether `text` starts like one of the alternatives split by '|'.
bool starts_like_any(std::string_view text, std::string_view alternatives, bool backwards) {
  while (true) {
    const std::size_t bar = alternatives.find('|');
    if (starts_like(text, alternatives.substr(0, bar), backwards)) return true;
    if (bar == std::string_view::npos) return false;
    alternatives.remove_prefix(bar + 1);
  }
}

}  // namespace

bool roman_context_holds(const Rule& rule, std::string_view roman, std::size_t pos) {
  pos = std::min(pos, roman.size());
  if (!rule.next.empty() &&
      !starts_like_any(roman.substr(std::min(roman.size(), pos + rule.roman.size())), rule.next,
                       false))
    return false;
  return rule.before.empty() || starts_like_any(roman.substr(0, pos), rule.before, true);
}

bool roman_before_holds(const Rule& rule, std::string_view roman, std::size_t pos) {
  pos = std::min(pos, roman.size());
  return rule.before.empty() || starts_like_any(roman.substr(0, pos), rule.before, true);
}

float drop_cost(char letter, char before) {
  if (letter == before) return 0.4f;  // a doubled letter: "ammi", "bhaalo"
  if (letter == 'h') return 0.6f;     // a stray aspiration mark
  // An apostrophe or a hyphen only marks where an ending or a second word
  // starts (naam'o: নামও, double-decker: ডবলডেকার).
  if (letter == '\'' || letter == '-') return 0.1f;
  return kLetterDrop;
}

namespace {

std::string bengali_of(const std::vector<std::uint8_t>& labels) {
  std::u32string text;
  for (const std::uint8_t l : labels) text.push_back(char_of(l));
  return utf8::encode(text);
}

std::string_view name_of(Context context) {
  switch (context) {
    case Context::Any:
      return "any";
    case Context::AfterConsonant:
      return "after-consonant";
    case Context::AfterVowel:
      return "after-vowel";
    case Context::WordStart:
      return "word-start";
  }
  return "?";
}

void describe_rule(const Rule& rule, std::string& out) {
  char cost[32];
  std::snprintf(cost, sizeof cost, "%g", static_cast<double>(rule.cost));
  out += rule.roman.empty() ? "(none)" : rule.roman;
  out += '\t';
  out += rule.labels.empty() ? "(none)" : bengali_of(rule.labels);
  out += '\t';
  out += cost;
  out += '\t';
  out += name_of(rule.context);
  out += "\tnext=";
  out += rule.next;
  out += "\tbefore=";
  out += rule.before;
  out += '\n';
}

}  // namespace

std::string describe(const Rules& rules) {
  std::string out;
  for (const std::vector<Rule>& letter : rules.by_letter) {
    for (const Rule& rule : letter) describe_rule(rule, out);
  }
  for (const Rule& rule : rules.insertions) describe_rule(rule, out);
  for (int letter = 0; letter < 26; ++letter) {
    out += "letter ";
    out += static_cast<char>('a' + letter);
    for (const auto& name : rules.letter_names[letter]) {
      out += '\t';
      out += bengali_of(name);
    }
    out += '\n';
  }
  for (const std::string& ending : rules.endings) {
    out += "ending\t";
    out += ending;
    out += '\n';
  }
  return out;
}

}  // namespace varnel::loose
