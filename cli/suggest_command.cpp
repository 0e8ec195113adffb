// `varnel suggest`: the rows a typing session offers for roman words, with the
// preselected row marked — for checking what the engine offers, and for
// scripts. Driven through the C interface, like `varnel type`.
#include <memory>
#include <string>
#include <vector>

#include "cli/commands.hpp"
#include "cli/session_setup.hpp"
#include "cli/text_input.hpp"
#include "common/utf8.hpp"
#include "varnel.h"

namespace varnel::cli {

namespace {

// One line: the roman word, then each row after a tab; the preselected row
// carries a leading "*".
std::string suggest_line(VarnelSession* s, const std::string& roman) {
  const char* commit = nullptr;
  const char* preedit = nullptr;
  varnel_session_cancel(s, &commit, &preedit);
  for (char32_t c : utf8::decode(roman)) varnel_session_key(s, c, &commit, &preedit);
  std::string line = roman;
  const int rows = varnel_session_row_count(s);
  const int selected = varnel_session_selected(s);
  for (int i = 0; i < rows; ++i) {
    line += '\t';
    if (i == selected) line += '*';
    if (const char* row = varnel_session_row(s, i)) line += row;
  }
  if (rows == 0 && preedit && *preedit) line += std::string("\t*") + preedit;
  varnel_session_cancel(s, &commit, &preedit);
  return line;
}

}  // namespace

void add_suggest_command(CLI::App& app, int& exit_code) {
  auto* cmd = app.add_subcommand(
      "suggest",
      "Print the rows offered for each roman word (or each line of standard input): the word, "
      "then each row after a tab, the preselected row marked with *");
  auto o = std::make_shared<SessionOptions>();
  add_session_options(cmd, *o);
  auto words = std::make_shared<std::vector<std::string>>();
  cmd->add_option("roman", *words, "roman words");
  cmd->callback([o, words, &exit_code] {
    std::unique_ptr<VarnelSession, decltype(&varnel_session_free)> session(varnel_session_new(),
                                                                           varnel_session_free);
    if (!configure(session.get(), *o)) {
      exit_code = 1;
      return;
    }
    const auto texts = input_texts(*words, /*join=*/false);
    if (!texts) {
      exit_code = 1;
      return;
    }
    for (const auto& text : *texts) print_line(suggest_line(session.get(), text));
  });
}

}  // namespace varnel::cli
