// Setting up a typing session from command-line options, shared by the
// commands that type through the C interface (`varnel type`, `varnel suggest`).
#pragma once

#include <memory>
#include <string>

#include <CLI/CLI.hpp>

#include "varnel.h"

namespace varnel::cli {

struct SessionOptions {
  std::string dictionary;
  bool no_dictionary = false;
  std::string user_data;
  std::string settings;
  std::string layout;
  bool private_mode = false;
  bool no_loose = false;
};

// Adds the options above to `cmd`.
void add_session_options(CLI::App* cmd, SessionOptions& o);

// Sets the session up as the options say; false (with a message) when
// something named cannot be used. Loose typing is on unless --no-loose is
// given or the settings document sets "typing.loose" itself.
bool configure(VarnelSession* s, const SessionOptions& o);

}  // namespace varnel::cli
