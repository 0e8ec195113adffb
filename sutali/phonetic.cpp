/*
 * Holds the phonetic table and the context rules that choose between a pattern's outputs.
 * Parser::convert_token calls Pattern::select with two characters: prev, the last roman character
 * of the previous token (a space at the start of text), and next, the character after the key (a
 * space at the end). select tries the pattern's rules in order. A rule holds when all its matches
 * hold, and each match tests one of the two characters against a Scope. phonetic_patterns hands
 * the constexpr table to Patterns, which sorts and indexes it without copying.
 */
#include "sutali/phonetic.hpp"

namespace sutali {

// Scopes test roman characters only. The text reaching them is case-folded, so among letters only
// D G I J N O R S T U Y Z can still be upper case.
bool Scope::contains(char32_t c) const {
  switch (kind) {
    case Kind::Vowel:
      return c == U'a' || c == U'e' || c == U'i' || c == U'o' || c == U'u' || c == U'A' ||
             c == U'E' || c == U'I' || c == U'O' || c == U'U';
    case Kind::Consonant:
      // Every other ASCII letter counts, upper case included, so Z, R and N are consonants.
      return ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z')) && !vowel().contains(c);
    case Kind::NonLetter:
      // True for the space that stands for the start or end of the text, and for digits,
      // punctuation and any non-ASCII character, such as Bengali typed directly.
      return !((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'));
    case Kind::Digit:
      return c >= U'0' && c <= U'9';
    case Kind::Exact:
      return c == exact;
  }
  return false;
}

// The Prev forms test the character before the key, and the Next forms test the one after it; the
// Not forms are the plain negation.
bool Match::holds(char32_t prev, char32_t next) const {
  switch (kind) {
    case MatchKind::PrevIs:
      return scope.contains(prev);
    case MatchKind::NextIs:
      return scope.contains(next);
    case MatchKind::PrevIsNot:
      return !scope.contains(prev);
    case MatchKind::NextIsNot:
      return !scope.contains(next);
  }
  return false;
}

// A rule with no matches holds everywhere; otherwise the first failing match decides.
bool Rule::holds(char32_t prev, char32_t next) const {
  for (const Match& m : matches) {
    if (!m.holds(prev, next)) return false;
  }
  return true;
}

// The first rule that holds wins, so a broad rule listed first shadows later ones. When none
// holds, the pattern's own replace is written. Parser::convert_token calls this only for patterns
// that have rules.
std::string_view Pattern::select(char32_t prev, char32_t next) const {
  for (const Rule& r : rules) {
    if (r.holds(prev, next)) return r.replace;
  }
  return replace;
}

namespace {

// Context rules, by pattern. Each array of matches is one rule; all of its
// matches must hold.
constexpr Match kFullStop1[] = {{MatchKind::NextIs, Scope::digit()}};
// A dot before a digit stays a dot: "3.5" converts to ৩.৫. "3." at the end, where next is a space,
// gives ৩।. Longer keys such as ".." and "..." are matched first.
constexpr Rule kFullStopRules[] = {{kFullStop1, "."}};

constexpr Match kCapOCapI1[] = {{MatchKind::PrevIsNot, Scope::consonant()}};
constexpr Match kCapOCapI2[] = {{MatchKind::PrevIs, Scope::non_letter()}};
// After a consonant, OI falls through to the sign ৈ, so "kOI" gives কৈ. At the start or after a
// vowel, the independent ঐ is written, so "aOI" gives আঐ.
constexpr Rule kCapOCapIRules[] = {{kCapOCapI1, "ঐ"}, {kCapOCapI2, "ঐ"}};

constexpr Match kCapOCapU1[] = {{MatchKind::PrevIsNot, Scope::consonant()}};
constexpr Match kCapOCapU2[] = {{MatchKind::PrevIs, Scope::non_letter()}};
// OU is split the same way: "kOU" gives কৌ, while "OU" alone gives ঔ.
constexpr Rule kCapOCapURules[] = {{kCapOCapU1, "ঔ"}, {kCapOCapU2, "ঔ"}};

constexpr Match kCapO1[] = {{MatchKind::PrevIsNot, Scope::consonant()}};
constexpr Match kCapO2[] = {{MatchKind::PrevIs, Scope::non_letter()}};
// A lone O after a consonant is the sign ো, so "kO" gives কো; elsewhere it is ও. The backtick form
// O` always writes the sign.
constexpr Rule kCapORules[] = {{kCapO1, "ও"}, {kCapO2, "ও"}};

constexpr Match kRRI1[] = {{MatchKind::PrevIsNot, Scope::consonant()}};
constexpr Match kRRI2[] = {{MatchKind::PrevIs, Scope::non_letter()}};
// After a consonant, rri is the sign ৃ: "krri" gives কৃ, since no key starts with kr. At the start
// or after a vowel it is the letter ঋ.
constexpr Rule kRRIRules[] = {{kRRI1, "ঋ"}, {kRRI2, "ঋ"}};

constexpr Match kRCapZ1[] = {{MatchKind::PrevIs, Scope::consonant()},
                             {MatchKind::PrevIsNot, Scope::exact_char(U'r')},
                             {MatchKind::PrevIsNot, Scope::exact_char(U'y')},
                             {MatchKind::PrevIsNot, Scope::exact_char(U'w')},
                             {MatchKind::PrevIsNot, Scope::exact_char(U'x')}};
// After a consonant other than r, y, w or x, rZ becomes ্র্য attached to that consonant, so "krZ"
// gives ক্র্য. After those letters, after a vowel or at the start, the default with its joiner is
// written. Z is not folded, so it reaches here in upper case.
constexpr Rule kRCapZRules[] = {{kRCapZ1, "্র্য"}};

constexpr Match kRY1[] = {{MatchKind::PrevIs, Scope::consonant()},
                          {MatchKind::PrevIsNot, Scope::exact_char(U'r')},
                          {MatchKind::PrevIsNot, Scope::exact_char(U'y')},
                          {MatchKind::PrevIsNot, Scope::exact_char(U'w')},
                          {MatchKind::PrevIsNot, Scope::exact_char(U'x')}};
// The same choice applies to the spelling ry: "kry" gives ক্র্য.
constexpr Rule kRYRules[] = {{kRY1, "্র্য"}};

// This is the reph case: rr with no consonant before it and a consonant other than r after it.
// "arrk" gives আর্ক: a becomes আ, rr sees prev a and next k, then k becomes ক.
constexpr Match kRR1[] = {{MatchKind::PrevIsNot, Scope::consonant()},
                          {MatchKind::NextIsNot, Scope::vowel()},
                          {MatchKind::NextIsNot, Scope::exact_char(U'r')},
                          {MatchKind::NextIsNot, Scope::non_letter()}};
constexpr Match kRR2[] = {{MatchKind::PrevIs, Scope::consonant()},
                          {MatchKind::PrevIsNot, Scope::exact_char(U'r')}};
// After a consonant other than r, the second rule writes ্রর, so "krr" gives ক্রর. With no
// consonant before it and a vowel, an r or a non-letter after it, the default রর is written, so
// "arra" gives আররা.
constexpr Rule kRRRules[] = {{kRR1, "র্"}, {kRR2, "্রর"}};

constexpr Match kR1[] = {{MatchKind::PrevIs, Scope::consonant()},
                         {MatchKind::PrevIsNot, Scope::exact_char(U'r')},
                         {MatchKind::PrevIsNot, Scope::exact_char(U'y')},
                         {MatchKind::PrevIsNot, Scope::exact_char(U'w')},
                         {MatchKind::PrevIsNot, Scope::exact_char(U'x')},
                         {MatchKind::PrevIsNot, Scope::exact_char(U'Z')}};
// After a consonant, r becomes ্র, so "kra" gives ক্রা (the a after the consonant r is the sign
// া). After r, y, w, x or Z, after a vowel or at the start, it is র, so "ar" gives আর.
constexpr Rule kRRules[] = {{kR1, "্র"}};

constexpr Match kOO1[] = {{MatchKind::PrevIsNot, Scope::consonant()},
                          {MatchKind::NextIsNot, Scope::exact_char(U'`')}};
constexpr Match kOO2[] = {{MatchKind::PrevIs, Scope::non_letter()},
                          {MatchKind::NextIsNot, Scope::exact_char(U'`')}};
// oo is উ except after a consonant, where it is the sign ু, so "koo" gives কু. A backtick after it
// never reaches this rule, because longest_match takes the key oo` instead.
constexpr Rule kOORules[] = {{kOO1, "উ"}, {kOO2, "উ"}};

constexpr Match kO1[] = {{MatchKind::PrevIs, Scope::vowel()},
                         {MatchKind::PrevIsNot, Scope::exact_char(U'o')}};
constexpr Match kO2[] = {{MatchKind::PrevIs, Scope::vowel()},
                         {MatchKind::PrevIs, Scope::exact_char(U'o')}};
constexpr Match kO3[] = {{MatchKind::PrevIs, Scope::non_letter()}};
// At the start, o is অ. After a vowel other than o it is ও, so "ao" gives আও. After o it is অ:
// "ooo" is read as oo then o, giving উঅ. After a consonant no rule holds, and the empty default
// leaves the inherent vowel, so "ko" gives ক.
constexpr Rule kORules[] = {{kO1, "ও"}, {kO2, "অ"}, {kO3, "অ"}};

constexpr Match kA1[] = {{MatchKind::PrevIs, Scope::non_letter()},
                         {MatchKind::NextIsNot, Scope::exact_char(U'`')}};
constexpr Match kA2[] = {{MatchKind::PrevIsNot, Scope::consonant()},
                         {MatchKind::PrevIsNot, Scope::exact_char(U'a')},
                         {MatchKind::NextIsNot, Scope::exact_char(U'`')}};
constexpr Match kA3[] = {{MatchKind::PrevIs, Scope::exact_char(U'a')},
                         {MatchKind::NextIsNot, Scope::exact_char(U'`')}};
// At the start, a is আ. After a vowel other than a it is য়া, so "ia" gives ইয়া; after a it is আ
// again, so "aa" gives আআ; after a consonant it is the sign া. The start rule must come first,
// because a space before the key also satisfies the second rule.
constexpr Rule kARules[] = {{kA1, "আ"}, {kA2, "য়া"}, {kA3, "আ"}};

constexpr Match kI1[] = {{MatchKind::PrevIsNot, Scope::consonant()},
                         {MatchKind::NextIsNot, Scope::exact_char(U'`')}};
constexpr Match kI2[] = {{MatchKind::PrevIs, Scope::non_letter()},
                         {MatchKind::NextIsNot, Scope::exact_char(U'`')}};
// i is the letter ই except after a consonant, where it is the sign ি: "ki" gives কি, and "ai"
// gives আই.
constexpr Rule kIRules[] = {{kI1, "ই"}, {kI2, "ই"}};

constexpr Match kCapI1[] = {{MatchKind::PrevIsNot, Scope::consonant()},
                            {MatchKind::NextIsNot, Scope::exact_char(U'`')}};
constexpr Match kCapI2[] = {{MatchKind::PrevIs, Scope::non_letter()},
                            {MatchKind::NextIsNot, Scope::exact_char(U'`')}};
constexpr Rule kCapIRules[] = {{kCapI1, "ঈ"}, {kCapI2, "ঈ"}};

constexpr Match kU1[] = {{MatchKind::PrevIsNot, Scope::consonant()},
                         {MatchKind::NextIsNot, Scope::exact_char(U'`')}};
constexpr Match kU2[] = {{MatchKind::PrevIs, Scope::non_letter()},
                         {MatchKind::NextIsNot, Scope::exact_char(U'`')}};
// u gives উ, so "au" gives আউ; after a consonant it gives ু, so "ku" gives কু.
constexpr Rule kURules[] = {{kU1, "উ"}, {kU2, "উ"}};

constexpr Match kCapU1[] = {{MatchKind::PrevIsNot, Scope::consonant()},
                            {MatchKind::NextIsNot, Scope::exact_char(U'`')}};
constexpr Match kCapU2[] = {{MatchKind::PrevIs, Scope::non_letter()},
                            {MatchKind::NextIsNot, Scope::exact_char(U'`')}};
// U gives ঊ, or ূ after a consonant, so "kU" gives কূ.
constexpr Rule kCapURules[] = {{kCapU1, "ঊ"}, {kCapU2, "ঊ"}};

constexpr Match kEE1[] = {{MatchKind::PrevIsNot, Scope::consonant()},
                          {MatchKind::NextIsNot, Scope::exact_char(U'`')}};
constexpr Match kEE2[] = {{MatchKind::PrevIs, Scope::non_letter()},
                          {MatchKind::NextIsNot, Scope::exact_char(U'`')}};
// ee is a second spelling of I: "ee" gives ঈ, and "kee" gives কী.
constexpr Rule kEERules[] = {{kEE1, "ঈ"}, {kEE2, "ঈ"}};

constexpr Match kE1[] = {{MatchKind::PrevIsNot, Scope::consonant()},
                         {MatchKind::NextIsNot, Scope::exact_char(U'`')}};
constexpr Match kE2[] = {{MatchKind::PrevIs, Scope::non_letter()},
                         {MatchKind::NextIsNot, Scope::exact_char(U'`')}};
// e gives এ at the start or after a vowel, so "ae" gives আএ; after a consonant it gives the sign
// ে, so "ke" gives কে.
constexpr Rule kERules[] = {{kE1, "এ"}, {kE2, "এ"}};

constexpr Match kY1[] = {{MatchKind::PrevIsNot, Scope::consonant()},
                         {MatchKind::PrevIsNot, Scope::non_letter()}};
constexpr Match kY2[] = {{MatchKind::PrevIs, Scope::non_letter()}};
// After a vowel, y is য়, so "ay" gives আয়. At the start it is ইয়. After a consonant the default
// ্য applies, so "kya" gives ক্যা (the a after y is the sign া).
constexpr Rule kYRules[] = {{kY1, "য়"}, {kY2, "ইয়"}};

constexpr Match kW1[] = {{MatchKind::PrevIs, Scope::non_letter()},
                         {MatchKind::NextIs, Scope::vowel()}};
constexpr Match kW2[] = {{MatchKind::PrevIs, Scope::consonant()}};
// At the start and before a vowel, w is ওয়, so "wa" gives ওয়া. After a consonant it is ্ব, so
// "kw" gives ক্ব. Otherwise it is ও, so "aw" gives আও.
constexpr Rule kWRules[] = {{kW1, "ওয়"}, {kW2, "্ব"}};

constexpr Match kX1[] = {{MatchKind::PrevIs, Scope::non_letter()}};
// At the start, x writes এক্স; anywhere else the default ক্স is written, so "ax" gives আক্স. The
// pair kx is a key of its own and never reaches this rule.
constexpr Rule kXRules[] = {{kX1, "এক্স"}};

// The patterns. The invisible joiners (U+200C, U+200D) are written as escapes.
// clang-format off
constexpr Pattern kTable[] = {
    {"psh", {}, "পশ"},  // 1
    {"bhl", {}, "ভ্ল"},  // 2
    {"bdh", {}, "ব্ধ"},  // 3
    {"bj", {}, "ব্জ"},  // 4
    {"bd", {}, "ব্দ"},  // 5
    {"bb", {}, "ব্ব"},  // 6
    {"bl", {}, "ব্ল"},  // 7
    {"bh", {}, "ভ"},  // 8
    {"vl", {}, "ভ্ল"},  // 9
    {"b", {}, "ব"},  // 10
    {"v", {}, "ভ"},  // 11
    {"cNG", {}, "চ্ঞ"},  // 12
    {"cch", {}, "চ্ছ"},  // 13
    {"cc", {}, "চ্চ"},  // 14
    {"ch", {}, "ছ"},  // 15
    {"c", {}, "চ"},  // 16
    {"dhn", {}, "ধ্ন"},  // 17
    {"dhm", {}, "ধ্ম"},  // 18
    {"dgh", {}, "দ্ঘ"},  // 19
    {"ddh", {}, "দ্ধ"},  // 20
    {"dbh", {}, "দ্ভ"},  // 21
    {"dv", {}, "দ্ভ"},  // 22
    {"dm", {}, "দ্ম"},  // 23
    {"DD", {}, "ড্ড"},  // 24
    {"Dh", {}, "ঢ"},  // 25
    {"dh", {}, "ধ"},  // 26
    {"dg", {}, "দ্গ"},  // 27
    {"dd", {}, "দ্দ"},  // 28
    {"D", {}, "ড"},  // 29
    {"d", {}, "দ"},  // 30
    {"...", {}, "..."},  // 31
    {".`", {}, "."},  // 32
    {"..", {}, "।।"},  // 33
    {".", kFullStopRules, "।"},  // 34
    {"ghn", {}, "ঘ্ন"},  // 35
    {"Ghn", {}, "ঘ্ন"},  // 36
    {"gdh", {}, "গ্ধ"},  // 37
    {"Gdh", {}, "গ্ধ"},  // 38
    {"gN", {}, "গ্ণ"},  // 39
    {"GN", {}, "গ্ণ"},  // 40
    {"gn", {}, "গ্ন"},  // 41
    {"Gn", {}, "গ্ন"},  // 42
    {"gm", {}, "গ্ম"},  // 43
    {"Gm", {}, "গ্ম"},  // 44
    {"gl", {}, "গ্ল"},  // 45
    {"Gl", {}, "গ্ল"},  // 46
    {"gg", {}, "জ্ঞ"},  // 47
    {"GG", {}, "জ্ঞ"},  // 48
    {"Gg", {}, "জ্ঞ"},  // 49
    {"gG", {}, "জ্ঞ"},  // 50
    {"gh", {}, "ঘ"},  // 51
    {"Gh", {}, "ঘ"},  // 52
    {"g", {}, "গ"},  // 53
    {"G", {}, "গ"},  // 54
    {"hN", {}, "হ্ণ"},  // 55
    {"hn", {}, "হ্ন"},  // 56
    {"hm", {}, "হ্ম"},  // 57
    {"hl", {}, "হ্ল"},  // 58
    {"h", {}, "হ"},  // 59
    {"jjh", {}, "জ্ঝ"},  // 60
    {"jNG", {}, "জ্ঞ"},  // 61
    {"jh", {}, "ঝ"},  // 62
    {"jj", {}, "জ্জ"},  // 63
    {"j", {}, "জ"},  // 64
    {"J", {}, "জ"},  // 65
    {"kkhN", {}, "ক্ষ্ণ"},  // 66
    {"kShN", {}, "ক্ষ্ণ"},  // 67
    {"kkhm", {}, "ক্ষ্ম"},  // 68
    {"kShm", {}, "ক্ষ্ম"},  // 69
    {"kxN", {}, "ক্ষ্ণ"},  // 70
    {"kxm", {}, "ক্ষ্ম"},  // 71
    {"kkh", {}, "ক্ষ"},  // 72
    {"kSh", {}, "ক্ষ"},  // 73
    {"ksh", {}, "কশ"},  // 74
    {"kx", {}, "ক্ষ"},  // 75
    {"kk", {}, "ক্ক"},  // 76
    {"kT", {}, "ক্ট"},  // 77
    {"kt", {}, "ক্ত"},  // 78
    {"kl", {}, "ক্ল"},  // 79
    {"ks", {}, "ক্স"},  // 80
    {"kh", {}, "খ"},  // 81
    {"k", {}, "ক"},  // 82
    {"lbh", {}, "ল্ভ"},  // 83
    {"ldh", {}, "ল্ধ"},  // 84
    {"lkh", {}, "লখ"},  // 85
    {"lgh", {}, "লঘ"},  // 86
    {"lph", {}, "লফ"},  // 87
    {"lk", {}, "ল্ক"},  // 88
    {"lg", {}, "ল্গ"},  // 89
    {"lT", {}, "ল্ট"},  // 90
    {"lD", {}, "ল্ড"},  // 91
    {"lp", {}, "ল্প"},  // 92
    {"lv", {}, "ল্ভ"},  // 93
    {"lm", {}, "ল্ম"},  // 94
    {"ll", {}, "ল্ল"},  // 95
    {"lb", {}, "ল্ব"},  // 96
    {"l", {}, "ল"},  // 97
    {"mth", {}, "ম্থ"},  // 98
    {"mph", {}, "ম্ফ"},  // 99
    {"mbh", {}, "ম্ভ"},  // 100
    {"mpl", {}, "মপ্ল"},  // 101
    {"mn", {}, "ম্ন"},  // 102
    {"mp", {}, "ম্প"},  // 103
    {"mv", {}, "ম্ভ"},  // 104
    {"mm", {}, "ম্ম"},  // 105
    {"ml", {}, "ম্ল"},  // 106
    {"mb", {}, "ম্ব"},  // 107
    {"mf", {}, "ম্ফ"},  // 108
    {"m", {}, "ম"},  // 109
    {"0", {}, "০"},  // 110
    {"1", {}, "১"},  // 111
    {"2", {}, "২"},  // 112
    {"3", {}, "৩"},  // 113
    {"4", {}, "৪"},  // 114
    {"5", {}, "৫"},  // 115
    {"6", {}, "৬"},  // 116
    {"7", {}, "৭"},  // 117
    {"8", {}, "৮"},  // 118
    {"9", {}, "৯"},  // 119
    {"NgkSh", {}, "ঙ্ক্ষ"},  // 120
    {"Ngkkh", {}, "ঙ্ক্ষ"},  // 121
    {"NGch", {}, "ঞ্ছ"},  // 122
    {"Nggh", {}, "ঙ্ঘ"},  // 123
    {"Ngkh", {}, "ঙ্খ"},  // 124
    {"NGjh", {}, "ঞ্ঝ"},  // 125
    {"ngOU", {}, "ঙ্গৌ"},  // 126
    {"ngOI", {}, "ঙ্গৈ"},  // 127
    {"Ngkx", {}, "ঙ্ক্ষ"},  // 128
    {"NGc", {}, "ঞ্চ"},  // 129
    {"nch", {}, "ঞ্ছ"},  // 130
    {"njh", {}, "ঞ্ঝ"},  // 131
    {"ngh", {}, "ঙ্ঘ"},  // 132
    {"Ngk", {}, "ঙ্ক"},  // 133
    {"Ngx", {}, "ঙ্ষ"},  // 134
    {"Ngg", {}, "ঙ্গ"},  // 135
    {"Ngm", {}, "ঙ্ম"},  // 136
    {"NGj", {}, "ঞ্জ"},  // 137
    {"ndh", {}, "ন্ধ"},  // 138
    {"nTh", {}, "ন্ঠ"},  // 139
    {"NTh", {}, "ণ্ঠ"},  // 140
    {"nth", {}, "ন্থ"},  // 141
    {"nkh", {}, "ঙ্খ"},  // 142
    {"ngo", {}, "ঙ্গ"},  // 143
    {"nga", {}, "ঙ্গা"},  // 144
    {"ngi", {}, "ঙ্গি"},  // 145
    {"ngI", {}, "ঙ্গী"},  // 146
    {"ngu", {}, "ঙ্গু"},  // 147
    {"ngU", {}, "ঙ্গূ"},  // 148
    {"nge", {}, "ঙ্গে"},  // 149
    {"ngO", {}, "ঙ্গো"},  // 150
    {"NDh", {}, "ণ্ঢ"},  // 151
    {"nsh", {}, "নশ"},  // 152
    {"Ngr", {}, "ঙর"},  // 153
    {"NGr", {}, "ঞর"},  // 154
    {"ngr", {}, "ংর"},  // 155
    {"nj", {}, "ঞ্জ"},  // 156
    {"Ng", {}, "ঙ"},  // 157
    {"NG", {}, "ঞ"},  // 158
    {"nk", {}, "ঙ্ক"},  // 159
    {"ng", {}, "ং"},  // 160
    {"nn", {}, "ন্ন"},  // 161
    {"NN", {}, "ণ্ণ"},  // 162
    {"Nn", {}, "ণ্ন"},  // 163
    {"nm", {}, "ন্ম"},  // 164
    {"Nm", {}, "ণ্ম"},  // 165
    {"nd", {}, "ন্দ"},  // 166
    {"nT", {}, "ন্ট"},  // 167
    {"NT", {}, "ণ্ট"},  // 168
    {"nD", {}, "ন্ড"},  // 169
    {"ND", {}, "ণ্ড"},  // 170
    {"nt", {}, "ন্ত"},  // 171
    {"ns", {}, "ন্স"},  // 172
    {"nc", {}, "ঞ্চ"},  // 173
    {"n", {}, "ন"},  // 174
    {"N", {}, "ণ"},  // 175
    {"OI`", {}, "ৈ"},  // 176
    {"OU`", {}, "ৌ"},  // 177
    {"O`", {}, "ো"},  // 178
    {"OI", kCapOCapIRules, "ৈ"},  // 179
    {"OU", kCapOCapURules, "ৌ"},  // 180
    {"O", kCapORules, "ো"},  // 181
    {"phl", {}, "ফ্ল"},  // 182
    {"pT", {}, "প্ট"},  // 183
    {"pt", {}, "প্ত"},  // 184
    {"pn", {}, "প্ন"},  // 185
    {"pp", {}, "প্প"},  // 186
    {"pl", {}, "প্ল"},  // 187
    {"ps", {}, "প্স"},  // 188
    {"ph", {}, "ফ"},  // 189
    {"fl", {}, "ফ্ল"},  // 190
    {"f", {}, "ফ"},  // 191
    {"p", {}, "প"},  // 192
    {"rri`", {}, "ৃ"},  // 193
    {"rri", kRRIRules, "ৃ"},  // 194
    {"rrZ", {}, "\u09B0\u09B0\u200D\u09CD\u09AF"},  // 195
    {"rry", {}, "\u09B0\u09B0\u200D\u09CD\u09AF"},  // 196
    {"rZ", kRCapZRules, "\u09B0\u200D\u09CD\u09AF"},  // 197
    {"ry", kRYRules, "\u09B0\u200D\u09CD\u09AF"},  // 198
    {"rr", kRRRules, "রর"},  // 199
    {"Rg", {}, "ড়্গ"},  // 200
    {"Rh", {}, "ঢ়"},  // 201
    {"R", {}, "ড়"},  // 202
    {"r", kRRules, "র"},  // 203
    {"shch", {}, "শ্ছ"},  // 204
    {"ShTh", {}, "ষ্ঠ"},  // 205
    {"Shph", {}, "ষ্ফ"},  // 206
    {"Sch", {}, "শ্ছ"},  // 207
    {"skl", {}, "স্ক্ল"},  // 208
    {"skh", {}, "স্খ"},  // 209
    {"sth", {}, "স্থ"},  // 210
    {"sph", {}, "স্ফ"},  // 211
    {"shc", {}, "শ্চ"},  // 212
    {"sht", {}, "শ্ত"},  // 213
    {"shn", {}, "শ্ন"},  // 214
    {"shm", {}, "শ্ম"},  // 215
    {"shl", {}, "শ্ল"},  // 216
    {"Shk", {}, "ষ্ক"},  // 217
    {"ShT", {}, "ষ্ট"},  // 218
    {"ShN", {}, "ষ্ণ"},  // 219
    {"Shp", {}, "ষ্প"},  // 220
    {"Shf", {}, "ষ্ফ"},  // 221
    {"Shm", {}, "ষ্ম"},  // 222
    {"spl", {}, "স্প্ল"},  // 223
    {"sk", {}, "স্ক"},  // 224
    {"Sc", {}, "শ্চ"},  // 225
    {"sT", {}, "স্ট"},  // 226
    {"st", {}, "স্ত"},  // 227
    {"sn", {}, "স্ন"},  // 228
    {"sp", {}, "স্প"},  // 229
    {"sf", {}, "স্ফ"},  // 230
    {"sm", {}, "স্ম"},  // 231
    {"sl", {}, "স্ল"},  // 232
    {"sh", {}, "শ"},  // 233
    {"Sc", {}, "শ্চ"},  // 234
    {"St", {}, "শ্ত"},  // 235
    {"Sn", {}, "শ্ন"},  // 236
    {"Sm", {}, "শ্ম"},  // 237
    {"Sl", {}, "শ্ল"},  // 238
    {"Sh", {}, "ষ"},  // 239
    {"s", {}, "স"},  // 240
    {"S", {}, "শ"},  // 241
    {"oo`", {}, "ু"},  // 242
    {"oo", kOORules, "ু"},  // 243
    {"o`", {}, ""},  // 244
    {"oZ", {}, "অ্য"},  // 245
    {"o", kORules, ""},  // 246
    {"tth", {}, "ত্থ"},  // 247
    {"t``", {}, "ৎ"},  // 248
    {"TT", {}, "ট্ট"},  // 249
    {"Tm", {}, "ট্ম"},  // 250
    {"Th", {}, "ঠ"},  // 251
    {"tn", {}, "ত্ন"},  // 252
    {"tm", {}, "ত্ম"},  // 253
    {"th", {}, "থ"},  // 254
    {"tt", {}, "ত্ত"},  // 255
    {"T", {}, "ট"},  // 256
    {"t", {}, "ত"},  // 257
    {"aZ", {}, "অ্যা"},  // 258
    {"AZ", {}, "অ্যা"},  // 259
    {"a`", {}, "া"},  // 260
    {"A`", {}, "া"},  // 261
    {"a", kARules, "া"},  // 262
    {"i`", {}, "ি"},  // 263
    {"i", kIRules, "ি"},  // 264
    {"I`", {}, "ী"},  // 265
    {"I", kCapIRules, "ী"},  // 266
    {"u`", {}, "ু"},  // 267
    {"u", kURules, "ু"},  // 268
    {"U`", {}, "ূ"},  // 269
    {"U", kCapURules, "ূ"},  // 270
    {"ee`", {}, "ী"},  // 271
    {"ee", kEERules, "ী"},  // 272
    {"e`", {}, "ে"},  // 273
    {"e", kERules, "ে"},  // 274
    {"z", {}, "য"},  // 275
    {"Z", {}, "্য"},  // 276
    {"y", kYRules, "্য"},  // 277
    {"Y", {}, "য়"},  // 278
    {"q", {}, "ক"},  // 279
    {"w", kWRules, "ও"},  // 280
    {"x", kXRules, "ক্স"},  // 281
    {":`", {}, ":"},  // 282
    {":", {}, "ঃ"},  // 283
    {"^`", {}, "^"},  // 284
    {"^", {}, "ঁ"},  // 285
    {",,", {}, "\u09CD\u200C"},  // 286
    {",", {}, ","},  // 287
    {"$", {}, "৳"},  // 288
    {"`", {}, ""},  // 289
};
// clang-format on

}  // namespace

// Table order does not affect matching, because Patterns sorts by key and longest_match picks the
// longest key. Order matters only for a repeated key such as Sc, where the later entry is kept.
// The span views the static table, so it stays valid for the whole program.
std::span<const Pattern> phonetic_patterns() { return kTable; }

}  // namespace sutali
