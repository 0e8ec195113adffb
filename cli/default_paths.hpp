// Where the command finds the default dictionary and the user's folder.
#pragma once

#include <optional>
#include <string>

namespace varnel::cli {

// The built dictionary (the build tree's words.sqlite, else the installed
// one); nullopt when neither exists.
std::optional<std::string> default_dictionary();

}  // namespace varnel::cli
