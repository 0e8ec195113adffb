#include "cli/commands.hpp"

namespace varnel::cli {
void add_type_command(CLI::App&, int&) {}
}  // namespace varnel::cli
