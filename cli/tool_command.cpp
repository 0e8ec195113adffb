// The text tools on the command line: number words, money amounts, dates,
// clean-up, the typing guide, key replay and emoji by name.
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.hpp"
#include "cli/text_input.hpp"
#include "engine/tools/clean.hpp"
#include "engine/tools/emoji.hpp"
#include "engine/tools/numbers.hpp"
#include "engine/tools/type_keys.hpp"
#include "engine/tools/typing_guide.hpp"

namespace varnel::cli {
namespace {

// The words given, joined by spaces, or all of standard input; nullopt (with
// a message) when the text is not UTF-8.
std::optional<std::string> text_argument(const std::vector<std::string>& words) {
  // Words on the command line win over standard input, so standard input is read only when no
  // words were given. The second argument of check_utf8 names the source in its message.
  if (!words.empty()) {
    std::string text = join_words(words);
    if (!check_utf8(text, "the text")) return std::nullopt;
    return text;
  }
  std::string text = read_stdin();
  if (!check_utf8(text, "standard input")) return std::nullopt;
  return text;
}

// tm_mon counts from 0 and tm_year from 1900, hence the +1 and +1900. The output is ten characters
// in the same day-first form the date command parses; the 32-byte buffer leaves ample room.
std::string today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d", local.tm_mday, local.tm_mon + 1,
                local.tm_year + 1900);
  return buffer;
}

// numbers on standard input, read a block at a time; the output is held until
// the input has proved to be UTF-8.
bool numbers_stdin() {
  InputBlocks input;
  HeldOutput held;
  NumbersStream stream;
  std::string out;
  // Each block's output replaces the contents of out before it goes to held. The lambda returns
  // held.add's answer to for_each_block.
  const bool read = for_each_block(input, "standard input", [&](std::string_view block) {
    out.clear();
    stream.feed(block, out);
    return held.add(out);
  });
  // On a failed read nothing held is released, so invalid input never leaves partial output on
  // standard output.
  if (!read) return false;
  out.clear();
  // finish hands over whatever the stream still kept after the last block. The output then ends
  // with one line feed.
  stream.finish(out);
  out += '\n';
  // Because && stops early, release runs only when the last add succeeded.
  return held.add(out) && held.release();
}

// clean on the file at `path` (standard input when empty), read a block at a
// time; the output is held until the input has proved to be UTF-8.
bool clean_input(const std::string& path) {
  // An empty path builds a default InputBlocks, which is already a value. Only a named file can
  // fail to open here.
  Result<InputBlocks> input =
      path.empty() ? Result<InputBlocks>(InputBlocks()) : InputBlocks::open(path);
  if (!input) {
    // This is reached only for a named file, so path is never empty in this message.
    std::fprintf(stderr, "varnel: cannot read %s: %s\n", path.c_str(), input.error().c_str());
    return false;
  }
  HeldOutput held;
  bool held_ok = true;
  // The callback may run many times. held_ok turns false on the first failed add, and because &&
  // stops early, later text is not added after that.
  CleanStream stream([&](std::string_view text) { held_ok = held_ok && held.add(text); });
  // There are two reasons to stop: the stream failed to spill white space to a temporary file, or
  // held refused text. The block loop and the code after finish both use this check.
  const auto working = [&] {
    if (stream.failed()) {
      std::fputs("varnel: cannot hold white space in a temporary file\n", stderr);
      return false;
    }
    return held_ok;
  };
  const bool read = for_each_block(*input, path.empty() ? std::string("standard input") : path,
                                   [&](std::string_view block) {
                                     stream.feed(block);
                                     return working();
                                   });
  if (!read) return false;
  // finish may still send text through the callback, so the check is repeated after it.
  stream.finish();
  if (!working()) return false;
  // A final line feed is added only when the stream wrote something, so empty input gives empty
  // output.
  return (!stream.wrote() || held.add("\n")) && held.release();
}

void add_words(CLI::App& app) {
  auto* cmd = app.add_subcommand("words", "Say a whole number in Bengali words");
  auto number = std::make_shared<std::string>();
  // CLI11 runs the check while parsing. By the time the callback runs, the number has already
  // parsed, and value_or(0) only keeps the call total.
  cmd->add_option("number", *number, "a number from 0 to 18446744073709551615")
      ->required()
      ->check(
          [](const std::string& text) {
            return parse_whole_number(text) ? std::string()
                                            : "not a whole number from 0 to 18446744073709551615";
          },
          "NUMBER");
  // The lambda holds the shared_ptr, so the string that add_option fills outlives add_words.
  cmd->callback([number] { print_line(number_words(parse_whole_number(*number).value_or(0))); });
}

void add_taka(CLI::App& app, int& exit_code) {
  auto* cmd = app.add_subcommand(
      "taka", "Write a money amount in words and in Bengali figures (two lines)");
  // A vector lets an amount typed as several arguments be joined back with single spaces. Because
  // the option is required, text_argument never falls back to standard input here.
  auto amount = std::make_shared<std::vector<std::string>>();
  cmd->add_option("amount", *amount, "the amount, e.g. 1,234.05 (ASCII or Bengali digits)")
      ->required();
  // exit_code is captured by reference, so the caller's int must stay alive until parsing and
  // callbacks finish.
  cmd->callback([amount, &exit_code] {
    const auto text = text_argument(*amount);
    if (!text) {
      exit_code = 1;
      return;
    }
    const auto result = taka(*text);
    if (!result) {
      std::fputs(
          "varnel: not an amount: give at most 999,999,999 taka, with at most two paisa "
          "digits after the point\n",
          stderr);
      exit_code = 1;
      return;
    }
    // The first line holds result->first, and the second holds result->second.
    print_line(result->first);
    print_line(result->second);
  });
}

void add_numbers(CLI::App& app, int& exit_code) {
  auto* cmd = app.add_subcommand(
      "numbers",
      "Write text in Bengali digits, with the first day-first date in both calendars "
      "(standard input when no TEXT)");
  auto words = std::make_shared<std::vector<std::string>>();
  cmd->add_option("text", *words, "text; the words are joined by single spaces");
  cmd->callback([words, &exit_code] {
    // Without text, standard input is streamed block by block instead of being read whole.
    if (words->empty()) {
      if (!numbers_stdin()) exit_code = 1;
      return;
    }
    const auto text = text_argument(*words);
    if (!text) {
      exit_code = 1;
      return;
    }
    print_line(numbers(*text));
  });
}

void add_date(CLI::App& app, int& exit_code) {
  auto* cmd = app.add_subcommand(
      "date", "Show a date (today when none is given) in the Gregorian and Bengali calendars");
  auto date = std::make_shared<std::string>();
  cmd->add_option("date", *date, "DD/MM/YYYY (also with - or . between, or Bengali digits)");
  cmd->callback([date, &exit_code] {
    // Without an argument the date is today's, in the same DD/MM/YYYY form.
    const std::string text = date->empty() ? today() : *date;
    if (!check_utf8(text, "the date")) {
      exit_code = 1;
      return;
    }
    // The date line follows the digits of the text and two line feeds.
    const std::string digits = bn_digits(text);
    const std::string out = numbers(text);
    // If out is no longer than the digits plus two bytes, numbers added no date line, so the text
    // is not a date.
    if (out.size() <= digits.size() + 2) {
      std::fprintf(stderr, "varnel: not a date: %s\n", text.c_str());
      exit_code = 1;
      return;
    }
    // Only the date line is printed; the echoed digits and the two line feeds are skipped.
    print_line(std::string_view(out).substr(digits.size() + 2));
  });
}

void add_clean(CLI::App& app, int& exit_code) {
  auto* cmd = app.add_subcommand(
      "clean", "Tidy pasted Bengali text: invisible characters, spacing, line ends");
  auto path = std::make_shared<std::string>();
  cmd->add_option("file", *path, "the text file (standard input when none)");
  cmd->callback([path, &exit_code] {
    // clean_input prints its own messages, so the callback only sets the exit code.
    if (!clean_input(*path)) exit_code = 1;
  });
}

void add_how_to_type(CLI::App& app, int& exit_code) {
  auto* cmd = app.add_subcommand(
      "how-to-type",
      "Show the roman keys for each Bengali word (each line of standard input when no WORD); "
      "an empty line when there are none");
  auto words = std::make_shared<std::vector<std::string>>();
  cmd->add_option("word", *words, "Bengali words");
  cmd->callback([words, &exit_code] {
    // join=false keeps each word, or each line of standard input, as its own entry.
    const auto lines = input_texts(*words, /*join=*/false);
    if (!lines) {
      exit_code = 1;
      return;
    }
    for (const auto& word : *lines) {
      const auto keys = how_to_type(word);
      // A word with no keys still prints an empty line, so output lines match input entries one
      // for one. The exit code becomes 1, but the remaining words are still handled.
      if (!keys) exit_code = 1;
      print_line(keys ? *keys : std::string());
    }
  });
}

void add_keys(CLI::App& app, int& exit_code) {
  auto* cmd =
      app.add_subcommand("keys", "Type roman keys through the phonetic engine and show the text");
  auto keys = std::make_shared<std::vector<std::string>>();
  auto options = std::make_shared<PhoneticOptions>();
  // Both flags are stored negated and inverted in the callback. Dari and visarga are therefore on
  // unless their flag is given, whatever PhoneticOptions sets by default.
  auto no_dari = std::make_shared<bool>(false);
  auto no_visarga = std::make_shared<bool>(false);
  cmd->add_option("keys", *keys, "the keys; several are joined by single spaces")->required();
  cmd->add_flag("--bangla-digits", options->bangla_digits, "digits type Bengali digits");
  cmd->add_flag("--no-dari", *no_dari, "\".\" is a full stop, not the danda");
  cmd->add_flag("--no-visarga", *no_visarga, "\":\" is a colon, not the visarga");
  cmd->callback([keys, options, no_dari, no_visarga, &exit_code] {
    const std::string text = join_words(*keys);
    if (!check_utf8(text, "the keys")) {
      exit_code = 1;
      return;
    }
    // The parsed options are copied so the shared copy stays as CLI11 filled it.
    PhoneticOptions chosen = *options;
    chosen.dari = !*no_dari;
    chosen.visarga = !*no_visarga;
    print_line(type_keys(text, chosen));
  });
}

void add_emoji(CLI::App& app, int& exit_code) {
  auto* cmd = app.add_subcommand(
      "emoji", "Find an emoji by a Bengali name in roman letters or by an English name");
  auto name = std::make_shared<std::string>();
  cmd->add_option("name", *name, "the name, e.g. biRal or cat")->required();
  cmd->callback([name, &exit_code] {
    if (!check_utf8(*name, "the name")) {
      exit_code = 1;
      return;
    }
    const auto emoji = by_name(*name);
    if (!emoji) {
      // The name passed check_utf8, so the message prints valid UTF-8.
      std::fprintf(stderr, "varnel: no emoji named %s\n", name->c_str());
      exit_code = 1;
      return;
    }
    print_line(*emoji);
  });
}

}  // namespace

// add_words takes no exit_code: its check rejects bad input during parsing, so its callback has no
// failure to report.
void add_tool_commands(CLI::App& app, int& exit_code) {
  add_words(app);
  add_taka(app, exit_code);
  add_numbers(app, exit_code);
  add_date(app, exit_code);
  add_clean(app, exit_code);
  add_how_to_type(app, exit_code);
  add_keys(app, exit_code);
  add_emoji(app, exit_code);
}

}  // namespace varnel::cli
