/*
 * Converts numbers in text to Bengali forms: digits in both directions, spoken names grouped by
 * crore, lakh and thousand, taka amounts in words and figures, and Gregorian dates carried into
 * the Bengali calendar with a weekday. All date work goes through days(), a day count from
 * 1970-01-01 on which bangabda() and weekday() both build. numbers() and NumbersStream share
 * date_line(), which parses with date_at() and then formats. The stream keeps only a short window
 * of characters, so it finds the same first date as the whole-text scan.
 */
#include "engine/tools/numbers.hpp"

#include <array>
#include <vector>

#include "common/utf8.hpp"

namespace varnel {
namespace {

// Indexed 0 to 99; the nukta letters are written decomposed.
constexpr std::array<std::string_view, 100> kNames = {
    "",         "এক",       "দুই",       "তিন",      "চার",      "পাঁচ",      "ছয়",      "সাত",
    "আট",       "নয়",       "দশ",       "এগারো",    "বারো",     "তেরো",     "চৌদ্দ",    "পনেরো",
    "ষোলো",     "সতেরো",    "আঠারো",    "উনিশ",     "বিশ",      "একুশ",      "বাইশ",    "তেইশ",
    "চব্বিশ",    "পঁচিশ",     "ছাব্বিশ",   "সাতাশ",    "আঠাশ",     "ঊনত্রিশ",   "ত্রিশ",    "একত্রিশ",
    "বত্রিশ",    "তেত্রিশ",   "চৌত্রিশ",   "পঁয়ত্রিশ",   "ছত্রিশ",    "সাঁইত্রিশ",  "আটত্রিশ",  "ঊনচল্লিশ",
    "চল্লিশ",    "একচল্লিশ",  "বিয়াল্লিশ", "তেতাল্লিশ", "চুয়াল্লিশ",  "পঁয়তাল্লিশ", "ছেচল্লিশ", "সাতচল্লিশ",
    "আটচল্লিশ",  "ঊনপঞ্চাশ",  "পঞ্চাশ",    "একান্ন",    "বাহান্ন",   "তিপ্পান্ন",  "চুয়ান্ন",   "পঞ্চান্ন",
    "ছাপ্পান্ন",  "সাতান্ন",   "আটান্ন",    "ঊনষাট",    "ষাট",      "একষট্টি",   "বাষট্টি",  "তেষট্টি",
    "চৌষট্টি",   "পঁয়ষট্টি",   "ছেষট্টি",   "সাতষট্টি",  "আটষট্টি",   "ঊনসত্তর",   "সত্তর",    "একাত্তর",
    "বাহাত্তর",  "তিয়াত্তর",  "চুয়াত্তর",   "পঁচাত্তর",   "ছিয়াত্তর",  "সাতাত্তর",  "আটাত্তর",  "ঊনআশি",
    "আশি",      "একাশি",    "বিরাশি",   "তিরাশি",   "চুরাশি",    "পঁচাশি",    "ছিয়াশি",  "সাতাশি",
    "অষ্টআশি",   "ঊননব্বই",   "নব্বই",     "একানব্বই",  "বিরানব্বই", "তিরানব্বই", "চুরানব্বই", "পঁচানব্বই",
    "ছিয়ানব্বই", "সাতানব্বই", "আটানব্বই",  "নিরানব্বই",
};

// Used only when the whole number is zero. Zero parts inside a larger number are skipped by the n
// >= checks in number_words().
constexpr std::string_view kZero = "শূন্য";
constexpr std::string_view kHundred = "শো";

constexpr std::array<std::string_view, 7> kWeekdays = {
    "রবিবার", "সোমবার", "মঙ্গলবার", "বুধবার", "বৃহস্পতিবার", "শুক্রবার", "শনিবার",
};

constexpr std::array<std::string_view, 12> kGregorianMonths = {
    "জানুয়ারি", "ফেব্রুয়ারি", "মার্চ",     "এপ্রিল",  "মে",     "জুন",
    "জুলাই",    "আগস্ট",     "সেপ্টেম্বর", "অক্টোবর", "নভেম্বর", "ডিসেম্বর",
};

constexpr std::array<std::string_view, 12> kBengaliMonths = {
    "বৈশাখ",  "জ্যৈষ্ঠ",   "আষাঢ়", "শ্রাবণ", "ভাদ্র",  "আশ্বিন",
    "কার্তিক", "অগ্রহায়ণ", "পৌষ",  "মাঘ",   "ফাল্গুন", "চৈত্র",
};

// Bengali digits U+09E6 to U+09EF are consecutive, so adding a digit's value to this code point
// gives its Bengali form.
constexpr char32_t kBengaliZero = U'\u09E6';
constexpr std::int64_t kYearLimit = 1'000'000'000'000'000;  // keeps day counts far from overflow
constexpr std::uint64_t kTakaLimit = 999'999'999;

bool is_leap(std::int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

std::uint32_t month_length(std::int64_t year, std::uint32_t month) {
  static constexpr std::array<std::uint32_t, 12> lengths = {31, 28, 31, 30, 31, 30,
                                                            31, 31, 30, 31, 30, 31};
  if (month == 2 && is_leap(year)) return 29;
  // month must be 1 to 12; days() checks that range before calling here.
  return lengths[month - 1];
}

void append_join(std::vector<std::string>& parts, std::string part) {
  parts.push_back(std::move(part));
}

// 1234567 -> "12,34,567": the last three digits, then pairs.
std::string indian_grouping(std::uint64_t value) {
  const std::string digits = std::to_string(value);
  if (digits.size() < 4) return digits;
  const std::size_t head = digits.size() - 3;
  std::string out;
  for (std::size_t i = 0; i < head; ++i) {
    // Trace for 1234567: the head is "1234". A comma goes before each head position that leaves an
    // even count of head digits, giving "12,34", and then ",567" follows.
    if (i > 0 && (head - i) % 2 == 0) out += ',';
    out += digits[i];
  }
  out += ',';
  out.append(digits, head, 3);
  return out;
}

// An empty view counts as all digits; taka() relies on this for ".50" and "5.".
bool all_ascii_digits(std::u32string_view s) {
  for (char32_t c : s) {
    if (c < U'0' || c > U'9') return false;
  }
  return true;
}

bool is_ascii_digit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool is_separator(char32_t c) { return c == U'-' || c == U'.' || c == U'/'; }

std::uint32_t read_small(std::u32string_view digits) {
  std::uint32_t v = 0;
  // Callers pass at most four digits, so the result fits easily.
  for (char32_t c : digits) v = v * 10 + static_cast<std::uint32_t>(c - U'0');
  return v;
}

// A day-first date at the start of `rest`: 1-2 digit day, separator, 1-2
// digit month, separator, exactly four year digits. The separators are the
// first two in `rest`, so the day and month texts are whatever lies before
// and between them; a separator further than two characters on fails.
struct DayFirst {
  std::uint32_t day, month;
  std::int64_t year;
};
std::optional<DayFirst> date_at(std::u32string_view rest) {
  std::size_t first = 0;
  while (first < rest.size() && first < 3 && !is_separator(rest[first])) ++first;
  if (first == rest.size() || !is_separator(rest[first])) return std::nullopt;
  std::size_t second = first + 1;
  while (second < rest.size() && second < first + 4 && !is_separator(rest[second])) ++second;
  if (second == rest.size() || !is_separator(rest[second])) return std::nullopt;
  const std::u32string_view day = rest.substr(0, first);
  const std::u32string_view month = rest.substr(first + 1, second - first - 1);
  std::size_t end = second + 1;
  while (end < rest.size() && end < second + 6 && is_ascii_digit(rest[end])) ++end;
  const std::u32string_view year = rest.substr(second + 1, end - second - 1);
  if (day.empty() || day.size() > 2 || !all_ascii_digits(day)) return std::nullopt;
  if (month.empty() || month.size() > 2 || !all_ascii_digits(month)) return std::nullopt;
  if (year.size() != 4) return std::nullopt;
  return DayFirst{read_small(day), read_small(month), static_cast<std::int64_t>(read_small(year))};
}

}  // namespace

std::string number_words(std::uint64_t n) {
  if (n == 0) return std::string(kZero);
  std::vector<std::string> parts;
  // Crores recurse, so the count of crores can itself hold lakhs and more: 1000000000 gives "একশো
  // কোটি".
  if (n >= 10'000'000) {
    append_join(parts, number_words(n / 10'000'000) + " কোটি");
    n %= 10'000'000;
  }
  static constexpr std::array<std::pair<std::uint64_t, std::string_view>, 2> units = {{
      {100'000, "লক্ষ"},
      {1'000, "হাজার"},
  }};
  for (const auto& [unit, word] : units) {
    if (n >= unit) {
      // After the crore step n is below 10^7, so n / 100000, and after it n / 1000, are at most 99
      // and index kNames. Trace 1234567: "বারো লক্ষ", then "চৌত্রিশ হাজার", then 567 is left.
      append_join(parts, std::string(kNames[n / unit]) + " " + std::string(word));
      n %= unit;
    }
  }
  if (n >= 100) {
    // The hundreds word joins its count with no space: 500 gives "পাঁচশো".
    append_join(parts, std::string(kNames[n / 100]) + std::string(kHundred));
    n %= 100;
  }
  if (n > 0) append_join(parts, std::string(kNames[n]));
  std::string out;
  for (const auto& p : parts) {
    if (!out.empty()) out += ' ';
    out += p;
  }
  return out;
}

std::string bn_digits(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      // Every byte of a multi-byte UTF-8 character is 0x80 or above, so only real ASCII digits
      // match here.
      utf8::append(out, kBengaliZero + static_cast<char32_t>(c - '0'));
    } else {
      out += c;
    }
  }
  return out;
}

namespace detail {

std::string ascii_digits(std::string_view text) {
  // A Bengali digit is E0 A7 A6..AF in UTF-8; those bytes never occur
  // inside another character, so a byte scan is exact even for broken text.
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    if (b(i) == 0xE0 && i + 2 < text.size() && b(i + 1) == 0xA7 && b(i + 2) >= 0xA6 &&
        b(i + 2) <= 0xAF) {
      out += static_cast<char>('0' + (b(i + 2) - 0xA6));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::optional<std::int64_t> days(std::int64_t year, std::uint32_t month, std::uint32_t day) {
  if (year > kYearLimit || year < -kYearLimit) return std::nullopt;
  if (month < 1 || month > 12 || day == 0 || day > month_length(year, month)) return std::nullopt;
  // Counting years from March puts the leap day at the end of the year, so (153 * m + 2) / 5 gives
  // the days before month m without knowing about leap years. Trace for 1970-01-01: year 1969, era
  // 4, year_of_era 369, m 10, and the sum minus 719469 is 0.
  if (month <= 2) --year;
  // Floor division for negative years: year -1 gives era -1, not 0.
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t year_of_era = year - era * 400;
  const std::int64_t m = month > 2 ? month - 3 : month + 9;
  return era * 146097 + year_of_era * 365 + year_of_era / 4 - year_of_era / 100 +
         (153 * m + 2) / 5 + static_cast<std::int64_t>(day) - 719469;
}

int weekday(std::int64_t day_count) {
  // Day 0 is a Thursday, index 4. Adding 7 keeps the C++ remainder nonnegative for days before
  // 1970: day -1 gives 3, a Wednesday.
  const std::int64_t w = (day_count % 7 + 7 + 4) % 7;
  return static_cast<int>(w);
}

}  // namespace detail

std::optional<BengaliDate> bangabda(std::int64_t year, std::uint32_t month, std::uint32_t day) {
  const auto e = detail::days(year, month, day);
  if (!e) return std::nullopt;
  const auto s = detail::days(year, 4, 14);
  // g is the Gregorian year in which the Bengali year holding the date began, on 14 April.
  const std::int64_t g = *e < *s ? year - 1 : year;
  const auto s0 = detail::days(g, 4, 14);
  // This can fail only when stepping back one year leaves the allowed year range.
  if (!s0) return std::nullopt;
  std::int64_t offset = *e - *s0;
  std::uint32_t index = 0;
  for (; index < 11; ++index) {
    // বৈশাখ to আশ্বিন have 31 days, কার্তিক to মাঘ have 30, and ফাল্গুন has 30 when the following
    // Gregorian year is leap and 29 otherwise. চৈত্র takes what is left, which is always 30 days.
    std::int64_t length = index <= 5 ? 31 : 30;
    if (index == 10) length = is_leap(g + 1) ? 30 : 29;
    if (offset < length) break;
    offset -= length;
  }
  // Trace for 14 April 2024: offset 0, index 0, day 1, year 2024 - 593 = 1431.
  return BengaliDate{g - 593, index, static_cast<std::uint32_t>(offset + 1)};
}

std::optional<std::pair<std::string, std::string>> taka(std::string_view text) {
  std::u32string cleaned;
  for (char32_t c : utf8::decode(detail::ascii_digits(text))) {
    // Spaces, commas, no-break spaces and ৳ signs are dropped wherever they stand, so "৳ 1,250.5"
    // is read as "1250.5".
    if (c != U' ' && c != U',' && c != U'\u00A0' && c != U'\u09F3') cleaned += c;
  }
  const std::u32string_view all = cleaned;
  const std::size_t dot = all.find(U'.');
  const std::u32string_view whole = all.substr(0, dot);
  std::u32string_view fraction =
      dot == std::u32string_view::npos ? std::u32string_view{} : all.substr(dot + 1);
  // A lone "." or an empty text is not an amount. An empty whole part is allowed, so ".5" means 0
  // taka and 50 paisa.
  if (whole.empty() && fraction.empty()) return std::nullopt;
  if (!all_ascii_digits(whole)) return std::nullopt;
  if (fraction.size() > 2 || !all_ascii_digits(fraction)) return std::nullopt;

  std::uint64_t value = 0;
  for (char32_t c : whole) {
    value = value * 10 + static_cast<std::uint64_t>(c - U'0');
    // Checked after each digit, so value never goes past ten digits and cannot overflow.
    if (value > kTakaLimit) return std::nullopt;
  }
  const bool has_fraction = !fraction.empty();
  std::uint32_t paisa = 0;
  // A single fraction digit means tenths: ".5" is 50 paisa, while ".05" is 5.
  if (has_fraction) paisa = read_small(fraction) * (fraction.size() == 1 ? 10 : 1);

  std::string words;
  if (value > 0) words = number_words(value) + " টাকা";
  if (has_fraction && paisa > 0) {
    if (!words.empty()) words += ' ';
    words += number_words(paisa) + " পয়সা";
  }
  // Zero taka and zero paisa, as in "0.00", still read "শূন্য টাকা".
  if (words.empty()) words = "শূন্য টাকা";
  words += " মাত্র";

  // The figures always show the whole part, and a fraction always gets two digits, so ".5" gives
  // "৳ ০.৫০".
  std::string figures = "\u09F3 " + bn_digits(indian_grouping(value));
  if (has_fraction) {
    figures += '.';
    figures += bn_digits(std::string(1, static_cast<char>('0' + paisa / 10)) +
                         static_cast<char>('0' + paisa % 10));
  }
  return std::pair{std::move(words), std::move(figures)};
}

namespace {

// A date that is decided within this many characters of its start.
constexpr std::size_t kDateSpan = 13;

// The date line for a day-first date at the start of `rest` (two line feeds
// and the date in both calendars), or nothing.
std::optional<std::string> date_line(std::u32string_view rest) {
  const auto date = date_at(rest);
  if (!date) return std::nullopt;
  const auto bengali = bangabda(date->year, date->month, date->day);
  if (!bengali) return std::nullopt;
  // bangabda() has already accepted this date, so days() succeeds here.
  const auto count = detail::days(date->year, date->month, date->day);
  std::string out = "\n\n";
  out += bn_digits(std::to_string(date->day));
  out += ' ';
  out += kGregorianMonths[date->month - 1];
  out += ' ';
  out += bn_digits(std::to_string(date->year));
  out += " \u00B7 ";
  out += bn_digits(std::to_string(bengali->day));
  out += ' ';
  out += kBengaliMonths[bengali->month];
  out += ' ';
  out += bn_digits(std::to_string(bengali->year));
  out += " বঙ্গাব্দ \u00B7 ";
  out += kWeekdays[static_cast<std::size_t>(detail::weekday(*count))];
  return out;
}

void append_bn_digits(std::string& out, std::string_view text) {
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      utf8::append(out, kBengaliZero + static_cast<char32_t>(c - '0'));
    } else {
      out += c;
    }
  }
}

}  // namespace

std::string numbers(std::string_view text) {
  std::string out = bn_digits(text);
  // Bengali digits count as ASCII digits here, so a date typed in either script is found.
  const std::u32string chars = utf8::decode(detail::ascii_digits(text));
  const std::u32string_view all = chars;
  for (std::size_t start = 0; start < all.size(); ++start) {
    // A start right after a digit is skipped, so "12/3/2024" is never also read as "2/3/2024".
    // Only the first date found is used.
    if (start > 0 && is_ascii_digit(all[start - 1])) continue;
    if (const auto line = date_line(all.substr(start))) {
      out += *line;
      break;
    }
  }
  return out;
}

void NumbersStream::feed(std::string_view bytes, std::string& out) {
  append_bn_digits(out, bytes);
  // Once a date line is found, later pieces only need their digits converted.
  if (!line_.empty()) return;
  // A Bengali digit is three bytes of one character, so a piece that ends
  // where a character ends changes its digits alone.
  window_ += utf8::decode(detail::ascii_digits(pieces_.next(bytes)));
  search(false);
}

void NumbersStream::finish(std::string& out) {
  if (line_.empty()) {
    window_ += utf8::decode(detail::ascii_digits(pieces_.held()));
    search(true);
  }
  out += line_;
  pieces_.clear();
  window_.clear();
}

void NumbersStream::search(bool at_end) {
  const std::u32string_view all = window_;
  std::size_t start = 0;
  // Unless the text has ended, a start is tried only when 13 characters follow it. date_at reads
  // at most index 12 (separators by index 3 and 7, then up to five year digits), so a shorter
  // window could not yet decide.
  for (; line_.empty() && (at_end ? start < all.size() : start + kDateSpan <= all.size());
       ++start) {
    // A date starts with a digit, and not right after one.
    const char32_t before = start == 0 ? before_ : all[start - 1];
    // Non-digit starts are skipped here. date_at would reject them anyway, because the day must be
    // digits.
    if (is_ascii_digit(before) || !is_ascii_digit(all[start])) continue;
    if (auto line = date_line(all.substr(start, kDateSpan))) line_ = std::move(*line);
  }
  if (!line_.empty()) {
    window_.clear();
    return;
  }
  // Tried starts are dropped, and the last dropped character becomes before_. This keeps the
  // digit-before check correct across pieces.
  if (start > 0) {
    before_ = all[start - 1];
    window_.erase(0, start);
  }
}

std::optional<std::uint64_t> parse_whole_number(std::string_view text) {
  const std::string digits = detail::ascii_digits(text);
  // An empty text is not a number. Anything other than digits in either script fails below.
  if (digits.empty()) return std::nullopt;
  std::uint64_t n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto d = static_cast<std::uint64_t>(c - '0');
    // n * 10 + d fits exactly when n is at most (UINT64_MAX - d) / 10, so this check comes before
    // the multiply.
    if (n > (UINT64_MAX - d) / 10) return std::nullopt;
    n = n * 10 + d;
  }
  return n;
}

}  // namespace varnel
