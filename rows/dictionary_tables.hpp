// The tables a dictionary file holds beside its words for loose typing: the
// spelling model (table `spelling`, row "model") and the word index (table
// `loose_index`, row "trie"), both learned from every word with its
// frequency. The callers of build_dictionary pass them in its sources.
#pragma once

#include <vector>

#include "store/dictionary_builder.hpp"

namespace varnel::rank {

// The spelling model first, then the index, as read_spelling_model and
// read_loose_index (index_cache.hpp) find them.
std::vector<DerivedTable> dictionary_tables();

}  // namespace varnel::rank
