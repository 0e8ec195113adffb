#include <memory>
#include <string>
#include <vector>

#include "cli/commands.hpp"
#include "cli/text_input.hpp"
#include "engine/phonetic.hpp"

namespace varnel::cli {

void add_phonetic_command(CLI::App& app, int& exit_code) {
  auto* cmd = app.add_subcommand(
      "phonetic", "Convert roman text to Bengali (each line of standard input when no TEXT)");
  auto words = std::make_shared<std::vector<std::string>>();
  cmd->add_option("text", *words, "roman text; the words are joined by single spaces");
  cmd->callback([words, &exit_code] {
    if (words->empty()) {
      // Line by line as standard input comes, so any length of input fits.
      if (!for_each_stdin_line([](std::string_view line) { print_line(varnel::phonetic(line)); })) {
        exit_code = 1;
      }
      return;
    }
    const auto texts = input_texts(*words, /*join=*/true);
    if (!texts) {
      exit_code = 1;
      return;
    }
    for (const auto& text : *texts) print_line(varnel::phonetic(text));
  });
}

}  // namespace varnel::cli
