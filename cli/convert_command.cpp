#include "cli/commands.hpp"

namespace varnel::cli {
void add_convert_command(CLI::App&, int&) {}
}  // namespace varnel::cli
