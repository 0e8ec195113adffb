/*
 * Tests the number tools against fixed tables. number_words spells a whole number in Bengali words
 * with lakh and crore grouping. taka reads an amount into words and figures, or refuses it.
 * bn_digits and ascii_digits swap digits both ways. detail::days and weekday count days from 1
 * January 1970, and bangabda maps a Gregorian day to the Bengali calendar. numbers() puts every
 * digit into Bengali and, for the first valid day-first date, adds a line naming it in both
 * calendars.
 */
#include "engine/tools/numbers.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace varnel {
namespace {

struct WordsCase {
  std::uint64_t n;
  const char* words;
};

// Grouping runs crore, lakh, thousand, hundred: 12345678 is 1 crore, 23 lakh, 45 thousand, 678. A
// crore count above 99 is itself spelled with lakh and thousand, so 10^14 is "one crore crore".
TEST(NumberWords, Table) {
  static const WordsCase cases[] = {
      {0, "শূন্য"},
      {7, "সাত"},
      {88, "অষ্টআশি"},
      {100, "একশো"},
      {105, "একশো পাঁচ"},
      {700, "সাতশো"},
      {1000, "এক হাজার"},
      {100000, "এক লক্ষ"},
      {9999999, "নিরানব্বই লক্ষ নিরানব্বই হাজার নয়শো নিরানব্বই"},
      {12345678, "এক কোটি তেইশ লক্ষ পঁয়তাল্লিশ হাজার ছয়শো আটাত্তর"},
      {1000000000, "একশো কোটি"},
      {100000000000000, "এক কোটি কোটি"},
      {std::numeric_limits<std::uint64_t>::max(),
       "এক লক্ষ চুরাশি হাজার চারশো সাতষট্টি কোটি চুয়াল্লিশ লক্ষ সাত হাজার তিনশো সত্তর কোটি "
       "পঁচানব্বই লক্ষ একান্ন হাজার ছয়শো পনেরো"},
  };
  // The streamed number names the failing case.
  for (const auto& c : cases) EXPECT_EQ(number_words(c.n), c.words) << c.n;
}

// For 0 to 999, the words never hold the precomposed nukta letters, only base letter plus U+09BC,
// as the check on six shows.
TEST(NumberWords, NuktaLettersAreDecomposed) {
  for (std::uint64_t n = 0; n < 1000; ++n) {
    const std::string w = number_words(n);
    EXPECT_EQ(w.find("\u09DF"), std::string::npos) << n;
    EXPECT_EQ(w.find("\u09DD"), std::string::npos) << n;
  }
  EXPECT_EQ(number_words(6), "\u099B\u09AF\u09BC");
}

struct TakaCase {
  const char* input;
  const char* words;  // nullptr: not an amount
  // Bengali digits with Indian comma grouping, e.g. 1234567.5 as 12,34,567.50.
  const char* figures;
};

TEST(Taka, Table) {
  static const TakaCase cases[] = {
      {"0", "শূন্য টাকা মাত্র", "৳ ০"},
      {"0.0", "শূন্য টাকা মাত্র", "৳ ০.০০"},
      {".5", "পঞ্চাশ পয়সা মাত্র", "৳ ০.৫০"},
      {"5.00", "পাঁচ টাকা মাত্র", "৳ ৫.০০"},
      {"12.", "বারো টাকা মাত্র", "৳ ১২"},
      {"1234567.5", "বারো লক্ষ চৌত্রিশ হাজার পাঁচশো সাতষট্টি টাকা পঞ্চাশ পয়সা মাত্র", "৳ ১২,৩৪,৫৬৭.৫০"},
      {"৳ ১,২৩৪.০৫", "এক হাজার দুইশো চৌত্রিশ টাকা পাঁচ পয়সা মাত্র", "৳ ১,২৩৪.০৫"},
      {"1,00,000", "এক লক্ষ টাকা মাত্র", "৳ ১,০০,০০০"},
      {"999999999", "নিরানব্বই কোটি নিরানব্বই লক্ষ নিরানব্বই হাজার নয়শো নিরানব্বই টাকা মাত্র",
       "৳ ৯৯,৯৯,৯৯,৯৯৯"},
      {"1234", "এক হাজার দুইশো চৌত্রিশ টাকা মাত্র", "৳ ১,২৩৪"},
      {"123", "একশো তেইশ টাকা মাত্র", "৳ ১২৩"},
      {"12345", "বারো হাজার তিনশো পঁয়তাল্লিশ টাকা মাত্র", "৳ ১২,৩৪৫"},
      {"0000000000000000000000001", "এক টাকা মাত্র", "৳ ১"},
      {"\u00A07 ,5", "পঁচাত্তর টাকা মাত্র", "৳ ৭৫"},
      {".05", "পাঁচ পয়সা মাত্র", "৳ ০.০৫"},
      {"1000000000", nullptr, nullptr},
      {"99999999999999999999999", nullptr, nullptr},
      {"5.123", nullptr, nullptr},
      {".", nullptr, nullptr},
      {"", nullptr, nullptr},
      {" , ৳", nullptr, nullptr},
      {"abc", nullptr, nullptr},
      {"1.2.3", nullptr, nullptr},
      {"+5", nullptr, nullptr},
      {"-5", nullptr, nullptr},
      {"১০০ টাকা", nullptr, nullptr},
      {"5\t", nullptr, nullptr},
      {"5\n", nullptr, nullptr},
      {"5.a", nullptr, nullptr},
      {"\xFF"
       "5",
       nullptr, nullptr},
  };
  for (const auto& c : cases) {
    const auto got = taka(c.input);
    // A null `words` means taka must give no answer.
    if (c.words == nullptr) {
      EXPECT_FALSE(got.has_value()) << c.input;
      continue;
    }
    // ASSERT ends the test here rather than dereference an empty optional below.
    ASSERT_TRUE(got.has_value()) << c.input;
    EXPECT_EQ(got->first, c.words) << c.input;
    EXPECT_EQ(got->second, c.figures) << c.input;
  }
}

// Bytes that are not digits pass through unchanged, ill-formed ones included.
TEST(Digits, BothWays) {
  EXPECT_EQ(bn_digits("a0123456789b"), "a০১২৩৪৫৬৭৮৯b");
  EXPECT_EQ(detail::ascii_digits("a০১২৩৪৫৬৭৮৯b"), "a0123456789b");
  EXPECT_EQ(bn_digits("\xFF"
                      "1"),
            "\xFF১");
  EXPECT_EQ(detail::ascii_digits("\xE0\xA7"), "\xE0\xA7");  // a cut digit stays as it is
}

struct DaysCase {
  std::int64_t year;
  std::uint32_t month, day;
  std::optional<std::int64_t> days;
};

// The calendar is proleptic Gregorian with a year 0. Year 0 begins 719528 days before 1970. Worked
// case: -400-03-01 lies 146097 days (400 years) earlier, plus 60 for January and a leap February.
// Years like 1900, which divide by 100 but not 400, have no 29 February. The extreme years give no
// count.
TEST(Days, ErasAndInvalidDates) {
  static const DaysCase cases[] = {
      {1970, 1, 1, 0},
      {1969, 12, 31, -1},
      {2000, 3, 1, 11017},
      {2024, 2, 29, 19782},
      {0, 1, 1, -719528},
      {-1, 12, 31, -719529},
      {-400, 3, 1, -719528 - 146097 + 60},
      {1600, 2, 29, -135081},
      {2023, 2, 29, std::nullopt},
      {1900, 2, 29, std::nullopt},
      {2024, 13, 1, std::nullopt},
      {2024, 0, 1, std::nullopt},
      {2024, 1, 0, std::nullopt},
      {2024, 4, 31, std::nullopt},
      {std::numeric_limits<std::int64_t>::max(), 1, 1, std::nullopt},
      {std::numeric_limits<std::int64_t>::min(), 1, 1, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(detail::days(c.year, c.month, c.day), c.days)
        << c.year << "-" << c.month << "-" << c.day;
  }
}

// 0 is Sunday, and counts before 1970 must wrap into 0..6: -4 gives 0, and -1 gives 3.
TEST(Days, WeekdayOfNegativeCounts) {
  EXPECT_EQ(detail::weekday(0), 4);   // Thursday
  EXPECT_EQ(detail::weekday(-1), 3);  // Wednesday
  EXPECT_EQ(detail::weekday(-4), 0);
  EXPECT_EQ(detail::weekday(-719528), 6);  // 1 January of year 0 was a Saturday
}

struct BangabdaCase {
  std::int64_t year;
  std::uint32_t month, day;
  std::optional<BengaliDate> date;
};

// Months count from 0 for the month that starts on 14 April; 11 is the last. Falgun (10) has 30
// days when its March falls in a Gregorian leap year, else 29. The year is the Gregorian year
// minus 594 before 14 April and minus 593 from then on: 1 January 500 is -94.
TEST(Bangabda, Table) {
  static const BangabdaCase cases[] = {
      {2024, 4, 13, BengaliDate{1430, 11, 30}},
      {2024, 4, 14, BengaliDate{1431, 0, 1}},
      {2024, 3, 14, BengaliDate{1430, 10, 30}},  // ফাল্গুন of a leap year
      {2024, 3, 15, BengaliDate{1430, 11, 1}},
      {2025, 3, 14, BengaliDate{1431, 10, 29}},  // and of a common year
      {2025, 3, 15, BengaliDate{1431, 11, 1}},
      {2024, 12, 31, BengaliDate{1431, 8, 16}},
      {1970, 1, 1, BengaliDate{1376, 8, 17}},
      {500, 1, 1, BengaliDate{-94, 8, 17}},
      {2023, 2, 29, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(bangabda(c.year, c.month, c.day), c.date) << c.year << "-" << c.month << "-" << c.day;
  }
}

// Year -5 checks that negative years keep the same rules.
TEST(Bangabda, EveryDayOfAYearFollowsTheDayBefore) {
  // From one 14 April to the next, each day is the next day of the same
  // Bengali month or the first of the next month, and the year ends in চৈত্র.
  for (const std::int64_t year : {2023, 2024, -5}) {
    std::optional<BengaliDate> previous;
    for (std::int64_t y = year; y <= year + 1; ++y) {
      for (std::uint32_t m = 1; m <= 12; ++m) {
        for (std::uint32_t d = 1; d <= 31; ++d) {
          // days() serves as the validity check, skipping dates such as 31 April.
          if (!detail::days(y, m, d)) continue;
          // Keeps only 14 April of `year` through 13 April of `year + 1`.
          if ((y == year && (m < 4 || (m == 4 && d < 14))) ||
              (y == year + 1 && (m > 4 || (m == 4 && d >= 14)))) {
            continue;
          }
          const auto now = bangabda(y, m, d);
          ASSERT_TRUE(now.has_value());
          EXPECT_EQ(now->year, year - 593);
          if (!previous) {
            EXPECT_EQ(*now, (BengaliDate{year - 593, 0, 1}));
          } else {
            const bool next_day = now->month == previous->month && now->day == previous->day + 1;
            const bool next_month = now->month == previous->month + 1 && now->day == 1;
            EXPECT_TRUE(next_day || next_month) << y << "-" << m << "-" << d;
          }
          previous = now;
        }
      }
    }
    // `previous` is set here, because the window always holds days.
    EXPECT_EQ(previous->month, 11u);
    EXPECT_EQ(previous->day, 30u);
  }
}

struct NumbersCase {
  const char* input;
  const char* output;
};

// "1/2/3/2024" reads its last three fields as 2 March. A date stuck to a letter, as in
// "5.6.2024x", still counts, and "0500" prints as 500. Five-digit years, three-digit days, day 0,
// month 13 and 29 February 2023 add no date line.
TEST(Numbers, Table) {
  static const NumbersCase cases[] = {
      {"14/04/2024", "১৪/০৪/২০২৪\n\n১৪ এপ্রিল ২০২৪ · ১ বৈশাখ ১৪৩১ বঙ্গাব্দ · রবিবার"},
      {"13/04/2024", "১৩/০৪/২০২৪\n\n১৩ এপ্রিল ২০২৪ · ৩০ চৈত্র ১৪৩০ বঙ্গাব্দ · শনিবার"},
      {"১২-০৫-২০২৪ তারিখ", "১২-০৫-২০২৪ তারিখ\n\n১২ মে ২০২৪ · ২৯ বৈশাখ ১৪৩১ বঙ্গাব্দ · রবিবার"},
      {"1/2/3/2024", "১/২/৩/২০২৪\n\n২ মার্চ ২০২৪ · ১৮ ফাল্গুন ১৪৩০ বঙ্গাব্দ · শনিবার"},
      {"01/01/1970", "০১/০১/১৯৭০\n\n১ জানুয়ারি ১৯৭০ · ১৭ পৌষ ১৩৭৬ বঙ্গাব্দ · বৃহস্পতিবার"},
      {"31.12.1969", "৩১.১২.১৯৬৯\n\n৩১ ডিসেম্বর ১৯৬৯ · ১৬ পৌষ ১৩৭৬ বঙ্গাব্দ · বুধবার"},
      {"14/3-2025", "১৪/৩-২০২৫\n\n১৪ মার্চ ২০২৫ · ২৯ ফাল্গুন ১৪৩১ বঙ্গাব্দ · শুক্রবার"},
      {"on 5.6.2024x and 7.8.2024",
       "on ৫.৬.২০২৪x and ৭.৮.২০২৪\n\n"
       "৫ জুন ২০২৪ · ২২ জ্যৈষ্ঠ ১৪৩১ বঙ্গাব্দ · বুধবার"},
      {"29/02/2023 then 1/1/0500",
       "২৯/০২/২০২৩ then ১/১/০৫০০\n\n"
       "১ জানুয়ারি ৫০০ · ১৭ পৌষ -৯৪ বঙ্গাব্দ · শুক্রবার"},
      {"12/05/20245", "১২/০৫/২০২৪৫"},
      {"29/02/2023", "২৯/০২/২০২৩"},
      {"0/1/2024", "০/১/২০২৪"},
      {"1/13/2024", "১/১৩/২০২৪"},
      {"123/1/2024", "১২৩/১/২০২৪"},
      {"1//2024", "১//২০২৪"},
      {"no date", "no date"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(numbers(c.input), c.output) << c.input;
}

TEST(Numbers, LongTextWithoutDateStaysLinear) {
  const std::string text(200000, '1');
  // Each ASCII digit becomes a three-byte Bengali digit, so the length triples. The size is large
  // enough that rescanning from every position would make the test slow.
  EXPECT_EQ(numbers(text).size(), text.size() * 3);
  const std::string seps(200000, '/');
  EXPECT_EQ(numbers(seps), seps);
}

}  // namespace
}  // namespace varnel
