#include "cli/commands.hpp"

namespace varnel::cli {
void add_tool_commands(CLI::App&, int&) {}
}  // namespace varnel::cli
