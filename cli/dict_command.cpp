#include "cli/commands.hpp"

namespace varnel::cli {
void add_dict_commands(CLI::App&, int&) {}
void add_user_commands(CLI::App&, int&) {}
}  // namespace varnel::cli
