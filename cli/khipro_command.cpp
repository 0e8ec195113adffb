#include "cli/commands.hpp"

namespace varnel::cli {
void add_khipro_command(CLI::App&, int&) {}
}  // namespace varnel::cli
