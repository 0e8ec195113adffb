// The spelling model inside a dictionary file: table `spelling`, one row
// "model" holding how Bengali words are spelled (spelling/model.hpp). A file
// without it is read as before: no spelling of unknown words.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/result.hpp"
#include "store/sqlite.hpp"

namespace varnel {

inline constexpr const char* kSpellingTable =
    "CREATE TABLE spelling (name TEXT PRIMARY KEY, data BLOB NOT NULL)";

// Creates the table in `db` and stores the model learned from `words`
// (word, count).
Status write_spelling_model(sqlite::Database& db,
                            const std::vector<std::pair<std::string, std::int64_t>>& words);

}  // namespace varnel
