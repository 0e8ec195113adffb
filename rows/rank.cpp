/*
 * Builds the exact rows: candidates offers each source in a fixed order to a RowList capped at
 * limit, so earlier sources take the places first and a repeated text keeps its first source.
 * preselect then picks the highlighted row from the finished list, and exact_rows runs the two in
 * that order. variants supplies the dictionary spellings by swapping letters within
 * VARIANT_GROUPS.
 */
#include "rows/rank.hpp"

#include <algorithm>

#include "common/utf8.hpp"
#include "rows/query.hpp"
#include "rows/row_list.hpp"
#include "store/dictionary.hpp"

namespace varnel::rank {

namespace {

// The first group holding c is the one used; null means c has no substitutes, so variants leaves
// that position as it is.
const std::u32string_view* group_of(char32_t c) {
  for (const auto& group : VARIANT_GROUPS) {
    if (group.find(c) != std::u32string_view::npos) return &group;
  }
  return nullptr;
}

}  // namespace

std::vector<Candidate> candidates(std::string_view typed,
                                  const std::optional<std::string>& autocorrection,
                                  const std::vector<std::string>& user_words,
                                  const Dictionary* dictionary, std::size_t limit) {
  RowList list(limit);
  if (autocorrection) list.add(*autocorrection, CandidateSource::Autocorrection);
  list.add(typed, CandidateSource::Typed);
  for (const std::string& word : user_words) list.add(word, CandidateSource::UserWord);
  if (dictionary != nullptr && !list.full()) {
    const std::vector<std::string> spellings = variants(typed, 24);
    // Index 0 is typed itself, already offered as the typed row, so only its substitutions are
    // looked up.
    for (std::size_t i = 1; i < spellings.size() && !list.full(); ++i) {
      if (dictionary->contains(spellings[i]))
        list.add(spellings[i], CandidateSource::DictionaryWord);
    }
    if (!list.full()) {
      // Twice limit completions are asked for because some may repeat texts already listed, which
      // RowList merges without using a place.
      for (const std::string& word : dictionary->starting_with(typed, 2 * limit)) {
        list.add(word, CandidateSource::DictionaryWord);
      }
    }
  }
  return list.take(limit);
}

std::vector<std::string> variants(std::string_view word, std::size_t limit) {
  std::vector<std::string> out{std::string(word)};
  if (limit < 2) return out;
  // Breadth-first on characters: each spelling is decoded once, and a
  // substitution is encoded only when it is new. A word that is not UTF-8
  // never equals a substitution's text, so its decoding is not compared.
  std::vector<std::u32string> seen{utf8::decode(word)};
  const std::size_t compared_from = utf8::valid(word) ? 0 : 1;
  for (std::size_t j = 0; j < seen.size() && out.size() < limit; ++j) {
    // A working copy: each position is swapped in place and restored at the end of its loop, so
    // each new spelling differs from seen[j] by one letter.
    std::u32string chars = seen[j];
    for (std::size_t i = 0; i < chars.size() && out.size() < limit; ++i) {
      const char32_t c = chars[i];
      const auto* group = group_of(c);
      if (group == nullptr) continue;
      for (char32_t m : *group) {
        if (m == c) continue;
        chars[i] = m;
        // The limit is checked again because the group loop does not stop by itself. Example: if a
        // word's first two letters each have one substitute, the result is the word, then the
        // first letter swapped, then the second, then both; the both-swapped spelling is reached
        // from the second entry and skipped when the third entry reaches it again.
        if (out.size() < limit &&
            std::find(seen.begin() + static_cast<std::ptrdiff_t>(compared_from), seen.end(),
                      chars) == seen.end()) {
          seen.push_back(chars);
          out.push_back(utf8::encode(chars));
        }
      }
      chars[i] = c;
    }
  }
  return out;
}

std::size_t preselect(const std::vector<Candidate>& list, std::string_view typed,
                      const Dictionary* dictionary, bool prefer_dictionary) {
  const auto first = [&list](auto pred) -> std::optional<std::size_t> {
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (pred(list[i])) return i;
    }
    return std::nullopt;
  };
  if (auto i =
          first([](const Candidate& c) { return c.source == CandidateSource::Autocorrection; })) {
    return *i;
  }
  // Only dictionary rows can be preferred: without one, neither the typed
  // text's length nor the dictionary is asked.
  const bool dictionary_rows = std::any_of(list.begin(), list.end(), [](const Candidate& c) {
    return c.source == CandidateSource::DictionaryWord;
  });
  // A dictionary row with as many characters as typed wins only when typed is no dictionary word
  // itself; a null dictionary counts as not holding it.
  if (prefer_dictionary && dictionary_rows &&
      (dictionary == nullptr || !dictionary->contains(typed))) {
    const std::size_t n = utf8::length(typed);
    if (auto i = first([n](const Candidate& c) {
          return c.source == CandidateSource::DictionaryWord && utf8::length(c.text) == n;
        })) {
      return *i;
    }
  }
  if (auto i = first([](const Candidate& c) { return c.source == CandidateSource::Typed; }))
    return *i;
  // With no typed row, as for an empty list, the first row is chosen.
  return 0;
}

Rows exact_rows(const Query& q) {
  Rows rows;
  rows.list = candidates(q.typed, q.autocorrection, q.user_words, q.dictionary, q.limit);
  rows.selected = preselect(rows.list, q.typed, q.dictionary, q.prefer_dictionary);
  return rows;
}

}  // namespace varnel::rank
