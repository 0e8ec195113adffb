#include "cli/commands.hpp"

namespace varnel::cli {
void add_layout_commands(CLI::App&, int&) {}
}  // namespace varnel::cli
