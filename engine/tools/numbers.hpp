// Numbers, money and dates in Bengali: spoken number names, money amounts in
// words and in figures, Gregorian dates in the Bengali (Bangabda) calendar,
// and digit conversion. Pure functions over constant tables.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "common/utf8.hpp"

namespace varnel {

// A date of the Bengali calendar: month index 0 (বৈশাখ) to 11 (চৈত্র),
// day of the month from 1.
struct BengaliDate {
  std::int64_t year{};
  std::uint32_t month{};
  std::uint32_t day{};
  bool operator==(const BengaliDate&) const = default;
};

// The spoken Bengali name of `n`, grouped the Indian way (কোটি, লক্ষ, হাজার).
std::string number_words(std::uint64_t n);

// A money amount read from `text`: (the amount in words followed by "মাত্র",
// "৳ " and the amount in Bengali figures), or nothing when the text is not an
// amount of at most 999,999,999 taka with at most two paisa digits.
std::optional<std::pair<std::string, std::string>> taka(std::string_view text);

// The Bengali calendar date of a proleptic Gregorian date; nothing for an
// invalid date (or a year too large to count days for).
std::optional<BengaliDate> bangabda(std::int64_t year, std::uint32_t month, std::uint32_t day);

// `text` with ASCII digits replaced by Bengali digits.
std::string bn_digits(std::string_view text);

// `text` in Bengali digits followed, when it holds a date written day first,
// by two line feeds and that date in both calendars with its weekday.
std::string numbers(std::string_view text);

// numbers() for a text that arrives in pieces, cut anywhere (inside a
// character too): feed() appends the Bengali-digit form of each piece as it
// comes and finish() the date line, so that together they give exactly
// numbers() of the whole text. A date is decided by the character before it
// and at most 13 characters from its start, so only those are held.
class NumbersStream {
 public:
  void feed(std::string_view bytes, std::string& out);
  // The end of the text; the stream is then spent.
  void finish(std::string& out);

 private:
  void search(bool at_end);

  utf8::Pieces pieces_;
  std::u32string window_;  // the text in ASCII digits from the next start to try
  char32_t before_ = 0;    // the character before window_ (none: 0)
  std::string line_;       // the date line, once found
};

// A whole number written in ASCII or Bengali digits, when it fits in 64 bits.
std::optional<std::uint64_t> parse_whole_number(std::string_view text);

namespace detail {

// `text` with Bengali digits replaced by ASCII digits.
std::string ascii_digits(std::string_view text);

// Days from 1970-01-01 to a proleptic Gregorian date; nothing for an invalid
// date or a year outside +-10^15.
std::optional<std::int64_t> days(std::int64_t year, std::uint32_t month, std::uint32_t day);

// 0 for Sunday to 6 for Saturday.
int weekday(std::int64_t day_count);

}  // namespace detail
}  // namespace varnel
