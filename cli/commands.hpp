// The varnel command's subcommands. Each area registers its own; a command
// stores its exit status in `exit_code` (2 is reserved for bad arguments).
#pragma once

#include <CLI/CLI.hpp>

namespace varnel::cli {

void add_phonetic_command(CLI::App& app, int& exit_code);
void add_type_command(CLI::App& app, int& exit_code);
void add_suggest_command(CLI::App& app, int& exit_code);
void add_dict_commands(CLI::App& app, int& exit_code);
void add_user_commands(CLI::App& app, int& exit_code);
void add_layout_commands(CLI::App& app, int& exit_code);
void add_tool_commands(CLI::App& app, int& exit_code);
void add_convert_command(CLI::App& app, int& exit_code);
void add_khipro_command(CLI::App& app, int& exit_code);

}  // namespace varnel::cli
