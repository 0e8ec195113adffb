// The loose-typing index inside a dictionary file: table `loose_index`, one
// row "trie" holding the word trie with frequencies (loose/index.hpp).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/result.hpp"
#include "store/sqlite.hpp"

namespace varnel {

inline constexpr const char* kLooseIndexTable =
    "CREATE TABLE loose_index (name TEXT PRIMARY KEY, data BLOB NOT NULL)";

// Creates the table in `db` and stores the index of `words` (word, count).
Status write_loose_index(sqlite::Database& db,
                         std::vector<std::pair<std::string, std::int64_t>> words);

}  // namespace varnel
