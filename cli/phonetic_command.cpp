#include <cstdio>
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
    std::vector<std::string> lines;
    if (!words->empty()) {
      std::string joined;
      for (const auto& w : *words) {
        if (!joined.empty()) joined += ' ';
        joined += w;
      }
      lines.push_back(std::move(joined));
    } else {
      const std::string in = read_stdin();
      if (!check_utf8(in, "standard input")) {
        exit_code = 1;
        return;
      }
      lines = split_lines(in);
    }
    for (const auto& line : lines) {
      if (!check_utf8(line, "the text")) {
        exit_code = 1;
        return;
      }
      const std::string out = varnel::phonetic(line);
      std::fwrite(out.data(), 1, out.size(), stdout);
      std::fputc('\n', stdout);
    }
  });
}

}  // namespace varnel::cli
