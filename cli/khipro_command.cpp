// varnel khipro: convert text, replay keys, or list what a rule-based input
// method definition holds.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli/commands.hpp"
#include "cli/text_input.hpp"
#include "common/utf8.hpp"
#include "engine/khipro/input_method.hpp"
#include "engine/khipro/khipro.hpp"
#include "engine/khipro/stream.hpp"

namespace varnel::cli {
namespace {

template <class Map>
std::vector<std::string> sorted_names(const Map& map) {
  std::vector<std::string> names;
  names.reserve(map.size());
  for (const auto& entry : map) names.push_back(entry.first);
  std::sort(names.begin(), names.end());
  return names;
}

void print_check(const khipro::InputMethod& im) {
  std::printf("maps: %zu\n", im.maps().size());
  for (const auto& name : sorted_names(im.maps())) {
    const std::size_t rules = im.maps().at(name).size();
    print_line("  " + name + ": " + std::to_string(rules) + (rules == 1 ? " rule" : " rules"));
  }
  std::printf("states: %zu\n", im.states().size());
  for (const auto& name : sorted_names(im.states())) {
    std::string line = "  " + name + ":";
    const auto& branches = im.states().at(name).branches;
    if (branches.empty()) line += " (no branches)";
    for (const auto& branch : branches) line.append(" ").append(branch.map);
    print_line(line);
  }
}

// Types the keys into a document as a text field would: a key the engine
// declines ends the word and the application inserts it.
std::string replay(Khipro& engine, std::u32string_view keys) {
  std::u32string document;
  std::u32string composition;
  for (const char32_t c : keys) {
    if (const KeyResult r = engine.key(c)) {
      composition.resize(composition.size() - std::min(r->erase, composition.size()));
      composition += utf8::decode(r->text);
    } else {
      document += composition;
      composition.clear();
      document += c;
    }
  }
  engine.reset();
  return utf8::encode(document + composition);
}

// Each line of standard input as it comes, in pieces, so that memory does not
// grow with the input or (for definitions that edit near the cursor) with a
// line. The output is held until the whole input has proved to be UTF-8, as
// when it was read at once.
bool convert_stdin(const khipro::InputMethod& im) {
  khipro::ConvertStream stream(im);
  HeldOutput held;
  bool held_ok = true;
  const auto hold = [&](std::string_view text) { held_ok = held_ok && held.add(text); };
  const bool read = for_each_stdin_line(
      [&](std::string_view piece) {
        stream.feed(piece);
        return true;
      },
      [&] {
        if (!stream.finish(hold)) {
          std::fputs("varnel: cannot keep the converted text in a temporary file\n", stderr);
          return false;
        }
        hold("\n");
        return held_ok;
      });
  return read && held.release();
}

}  // namespace

void add_khipro_command(CLI::App& app, int& exit_code) {
  auto* cmd = app.add_subcommand(
      "khipro",
      "Convert text with a rule-based input method definition (each line of standard input "
      "when no TEXT)");
  struct Args {
    std::string definition;
    std::vector<std::string> words;
    std::string keys;
    bool check = false;
  };
  auto args = std::make_shared<Args>();
  cmd->add_option("definition", args->definition, "definition file (maps and states)")->required();
  auto* text = cmd->add_option("text", args->words, "text; the words are joined by single spaces");
  auto* type = cmd->add_option("--type", args->keys,
                               "replay KEYS one by one through the engine and print the document");
  auto* check = cmd->add_flag("--check", args->check, "list the definition's maps and states");
  type->excludes(text);
  check->excludes(text);
  check->excludes(type);
  cmd->callback([args, &exit_code] {
    const auto source = read_file(args->definition);
    if (!source) {
      exit_code = 1;
      return;
    }
    // The reader never fails: whatever it does not understand it leaves out.
    const auto im =
        std::make_shared<const khipro::InputMethod>(khipro::InputMethod::parse(*source));
    if (args->check) {
      print_check(*im);
      return;
    }
    if (!args->keys.empty()) {
      if (!check_utf8(args->keys, "the keys")) {
        exit_code = 1;
        return;
      }
      Khipro engine(im);
      print_line(replay(engine, utf8::decode(args->keys)));
      return;
    }
    if (args->words.empty()) {
      if (!convert_stdin(*im)) exit_code = 1;
      return;
    }
    const auto lines = input_texts(args->words, /*join=*/true);
    if (!lines) {
      exit_code = 1;
      return;
    }
    for (const auto& line : *lines) {
      print_line(im->convert(std::string_view(line)));
    }
  });
}

}  // namespace varnel::cli
