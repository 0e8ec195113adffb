// What the rows are asked: the keys of a word and their exact conversion,
// with what the session knows beside them. Two readers answer it: the exact
// one (the specified order over the dictionary's words and spellings) and
// the loose one (the words the keys could plausibly mean, from the
// dictionary's word index). Each hands back the rows and the row to select.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "loose/index.hpp"
#include "rows/rank.hpp"
#include "spelling/model.hpp"
#include "store/dictionary.hpp"
#include "store/user_data.hpp"

namespace varnel::rank {

// What the user store said of words during one composition: what their
// learned uses and the uses of (previous word, word) take off their score.
using HistoryCache = std::unordered_map<std::string, double>;

struct Query {
  std::string_view keys;   // the roman keys of the word (loose reader)
  std::string_view typed;  // their exact conversion
  std::optional<std::string> autocorrection;
  std::vector<std::string> user_words;  // the user's words starting with `typed`
  // Exact reader: the dictionary asked for spellings and completions (none:
  // only the rows above), and whether a dictionary word of the typed length
  // is selected over an unknown typed word.
  const Dictionary* dictionary = nullptr;
  bool prefer_dictionary = false;
  // Loose reader.
  const loose::Index* index = nullptr;        // none: only the rows above
  const spelling::Model* spelling = nullptr;  // none: the keys are spelled only exactly
  const UserData* user = nullptr;             // for learned words and word pairs
  std::string_view previous;                  // the word committed just before, if any
  HistoryCache* history = nullptr;            // answers of `user` for this composition
  std::size_t limit = 5;  // rows; the loose reader's whole words, with a few longer words beside
  // Only the first row is wanted (what a word end commits): the loose reader
  // leaves out what cannot be first. The rows then hold that row and maybe
  // others, not the ones a full query gives.
  bool first_only = false;
};

struct Rows {
  std::vector<Candidate> list;
  std::size_t selected = 0;
};

// The specified order (rank::candidates) and its preselection.
Rows exact_rows(const Query& query);
// Loose typing: by how well the keys match, how common the word is and what
// the user typed before; the exact conversion is always among them, and the
// first row is selected.
Rows loose_rows(const Query& query);

}  // namespace varnel::rank
