// varnel: the command-line face of the engine.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>

#include "cli/commands.hpp"
#include "varnel.h"

namespace {

// A command has done what it printed only when its output reached standard
// output: a write that failed (a full disk, a closed pipe) makes the exit
// status non-zero with the system's reason, whatever the command answered.
int flushed(int exit_code) {
  errno = 0;
  const bool flush_failed = std::fflush(stdout) != 0;
  if (!flush_failed && !std::ferror(stdout)) return exit_code;
  const int error = errno;
  std::fprintf(stderr, "varnel: cannot write standard output%s%s\n", error ? ": " : "",
               error ? std::strerror(error) : "");
  return exit_code != 0 ? exit_code : 1;
}

int run(int argc, char** argv) {
  // Named, so help shows "varnel" however the program was started.
  CLI::App app{"Varnel: type Bengali on a Latin keyboard, and Bengali text tools", "varnel"};
  app.require_subcommand(0, 1);
  app.set_version_flag("--version", varnel_version());
  int exit_code = 0;
  varnel::cli::add_phonetic_command(app, exit_code);
  varnel::cli::add_type_command(app, exit_code);
  varnel::cli::add_suggest_command(app, exit_code);
  varnel::cli::add_dict_commands(app, exit_code);
  varnel::cli::add_user_commands(app, exit_code);
  varnel::cli::add_layout_commands(app, exit_code);
  varnel::cli::add_tool_commands(app, exit_code);
  varnel::cli::add_convert_command(app, exit_code);
  varnel::cli::add_khipro_command(app, exit_code);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "varnel: %s\n", e.what());
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "varnel: %s\n", e.what());
    return 1;
  }
  if (app.get_subcommands().empty()) {
    std::fputs(app.help().c_str(), stdout);
    return 0;
  }
  return exit_code;
}

}  // namespace

int main(int argc, char** argv) { return flushed(run(argc, argv)); }
