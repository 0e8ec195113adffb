/*
 * Builds and ranks the candidate list for typed text. candidates offers, in this order, the
 * autocorrection, the typed text, the user words, dictionary spellings reached by swapping
 * characters within a VARIANT_GROUPS group, and dictionary words with the typed prefix. A builder
 * keeps the distinct ones up to the limit. preselect picks the starting row, and choose adds a
 * picked text.
 */
#include "store/rank.hpp"

#include <algorithm>

#include "common/utf8.hpp"
#include "store/dictionary.hpp"

namespace varnel::rank {

namespace {

// Keeps the first `limit` distinct non-empty texts in the order they are offered; a repeated text
// keeps its earlier source, and a limit of 0 keeps nothing.
class ListBuilder {
 public:
  explicit ListBuilder(std::size_t limit) : limit_(limit) {}

  void offer(std::string_view text, CandidateSource source) {
    if (text.empty() || list_.size() >= limit_) return;
    for (const Candidate& c : list_) {
      if (c.text == text) return;
    }
    list_.push_back(Candidate{std::string(text), source});
  }
  bool full() const { return list_.size() >= limit_; }
  std::vector<Candidate> take() { return std::move(list_); }

 private:
  std::size_t limit_;
  std::vector<Candidate> list_;
};

// Searches the groups in order, so a character in more than one group only ever gets the first
// group's letters.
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
  ListBuilder list(limit);
  if (autocorrection) list.offer(*autocorrection, CandidateSource::Autocorrection);
  list.offer(typed, CandidateSource::Typed);
  for (const std::string& word : user_words) list.offer(word, CandidateSource::UserWord);
  if (dictionary != nullptr && !list.full()) {
    // Element 0 of variants is the typed text itself, which is already offered, so the lookup
    // starts at 1.
    const std::vector<std::string> spellings = variants(typed, 24);
    for (std::size_t i = 1; i < spellings.size() && !list.full(); ++i) {
      if (dictionary->contains(spellings[i]))
        list.offer(spellings[i], CandidateSource::DictionaryWord);
    }
    if (!list.full()) {
      // Twice the limit leaves room for prefix rows the list already holds, which offer drops.
      for (const std::string& word : dictionary->starting_with(typed, 2 * limit)) {
        list.offer(word, CandidateSource::DictionaryWord);
      }
    }
  }
  return list.take();
}

std::vector<std::string> variants(std::string_view word, std::size_t limit) {
  std::vector<std::string> out{std::string(word)};
  if (limit < 2) return out;
  // Breadth-first on characters: each spelling is decoded once, and a
  // substitution is encoded only when it is new. A word that is not UTF-8
  // never equals a substitution's text, so its decoding is not compared.
  std::vector<std::u32string> seen{utf8::decode(word)};
  const std::size_t compared_from = utf8::valid(word) ? 0 : 1;
  // Example: if x and y share a group and z is in none, variants("xz", 24) gives "xz" and then
  // "yz"; from "yz" the swap back to "xz" is already seen, so the result stays at two spellings.
  for (std::size_t j = 0; j < seen.size() && out.size() < limit; ++j) {
    std::u32string chars = seen[j];
    for (std::size_t i = 0; i < chars.size() && out.size() < limit; ++i) {
      const char32_t c = chars[i];
      const auto* group = group_of(c);
      if (group == nullptr) continue;
      for (char32_t m : *group) {
        if (m == c) continue;
        chars[i] = m;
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

// Picks in this order: the first autocorrection; when prefer_dictionary holds and the typed text
// is not known (a null dictionary knows nothing), the first dictionary row with as many characters
// as typed; the typed row; otherwise 0, which is also the answer for an empty list.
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
  return 0;
}

// Finds text by exact match; a new text goes first as a user word and the list is cut to
// max(limit, 1), so with 5 rows and limit 5 the old fifth row falls off.
std::size_t choose(std::vector<Candidate>& list, std::string text, std::size_t limit) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].text == text) return i;
  }
  list.insert(list.begin(), Candidate{std::move(text), CandidateSource::UserWord});
  list.resize(std::min(list.size(), std::max<std::size_t>(limit, 1)));
  return 0;
}

}  // namespace varnel::rank
