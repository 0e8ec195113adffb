/*
 * Lists the two derived tables of a dictionary file, each a table name, a row name and a function
 * building its bytes from the word counts.
 */
#include "rows/dictionary_tables.hpp"

#include "loose/index.hpp"
#include "spelling/model.hpp"

namespace varnel::rank {

std::vector<DerivedTable> dictionary_tables() {
  return {
      {"spelling", "model",
       [](const WordCounts& words) { return spelling::Model::build(words).bytes(); }},
      {"loose_index", "trie",
       [](const WordCounts& words) { return loose::Index::build(words).bytes(); }},
  };
}

}  // namespace varnel::rank
