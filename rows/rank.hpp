// The exact order: turns the composition into the short ordered list the
// candidate window shows, and picks the row highlighted at first. Works on
// Bengali text only; it never sees the roman keys.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnel {
class Dictionary;
}

namespace varnel::rank {

enum class CandidateSource : std::uint8_t { Typed, Autocorrection, UserWord, DictionaryWord };

struct Candidate {
  std::string text;
  CandidateSource source{};
  bool operator==(const Candidate&) const = default;
};

// Groups of letters that may stand for one another in spelling variants; the
// order inside a group is the order in which substitutes are tried.
inline constexpr std::array<std::u32string_view, 10> VARIANT_GROUPS = {
    U"\u09BF\u09C0", U"\u09C1\u09C2", U"\u0987\u0988", U"\u0989\u098A", U"\u09B8\u09B6\u09B7",
    U"\u09A8\u09A3", U"\u099C\u09AF", U"\u09B0\u09DC", U"\u09A4\u09CE", U"\u0982\u0999",
};

// The candidates in source order: autocorrection, typed text, user words,
// dictionary spellings of the typed word, dictionary completions. No empty
// texts, no repeated texts, at most `limit`.
std::vector<Candidate> candidates(std::string_view typed,
                                  const std::optional<std::string>& autocorrection,
                                  const std::vector<std::string>& user_words,
                                  const Dictionary* dictionary, std::size_t limit);

// Breadth-first single-letter substitutions over VARIANT_GROUPS; the word
// itself first, at most `limit` strings.
std::vector<std::string> variants(std::string_view word, std::size_t limit);

// The row to highlight first (0 for an empty list).
std::size_t preselect(const std::vector<Candidate>& list, std::string_view typed,
                      const Dictionary* dictionary, bool prefer_dictionary);

}  // namespace varnel::rank
