#include "cli/default_paths.hpp"

#include <filesystem>

namespace varnel::cli {

std::optional<std::string> default_dictionary() {
  std::error_code ec;
#ifdef VARNEL_DEFAULT_DICTIONARY
  if (std::filesystem::is_regular_file(VARNEL_DEFAULT_DICTIONARY, ec))
    return VARNEL_DEFAULT_DICTIONARY;
#endif
#ifdef VARNEL_INSTALLED_DICTIONARY
  if (std::filesystem::is_regular_file(VARNEL_INSTALLED_DICTIONARY, ec))
    return VARNEL_INSTALLED_DICTIONARY;
#endif
  return std::nullopt;
}

}  // namespace varnel::cli
