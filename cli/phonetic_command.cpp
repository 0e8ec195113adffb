#include <memory>
#include <string>
#include <vector>

#include "cli/commands.hpp"
#include "cli/text_input.hpp"
#include "engine/phonetic.hpp"
#include "sutali/parser.hpp"

namespace varnel::cli {
namespace {

// Each line of standard input as it comes, in pieces, so that any length of
// input and of line fits. A line's output is held until the whole line has
// proved to be UTF-8, as it is when the line is converted at once.
bool convert_stdin() {
  sutali::ConvertStream stream;
  HeldOutput held;
  std::string out;
  return for_each_stdin_line(
      [&](std::string_view piece) {
        out.clear();
        stream.feed(piece, out);
        return held.add(out);
      },
      [&] {
        out.clear();
        stream.finish(out);
        out += '\n';
        return held.add(out) && held.release();
      });
}

}  // namespace

void add_phonetic_command(CLI::App& app, int& exit_code) {
  auto* cmd = app.add_subcommand(
      "phonetic", "Convert roman text to Bengali (each line of standard input when no TEXT)");
  auto words = std::make_shared<std::vector<std::string>>();
  cmd->add_option("text", *words, "roman text; the words are joined by single spaces");
  cmd->callback([words, &exit_code] {
    if (words->empty()) {
      if (!convert_stdin()) exit_code = 1;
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
