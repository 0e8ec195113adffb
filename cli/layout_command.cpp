// varnel layout check FILE: loads a layout document and reports the loader's
// verdict, the same message the engine would see.
// varnel layout show jatiya|probhat|FILE: prints a layout's key table.
#include <unicode/uchar.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "cli/commands.hpp"
#include "cli/text_input.hpp"
#include "common/utf8.hpp"
#include "engine/fixed/builtin.hpp"
#include "engine/fixed/layout.hpp"

namespace varnel::cli {
namespace {

// The keys in the order of the keyboard's rows.
constexpr std::string_view keyboard_order = "`1234567890-=qwertyuiop[]\\asdfghjkl;'zxcvbnm,./";

// A layout document from a file; prints the reason and returns empty when the
// file cannot be read or is not UTF-8.
std::optional<std::string> read_document(const std::string& path) {
  auto text = read_file(path);
  if (!text || !check_utf8(*text, path)) return std::nullopt;
  return text;
}

void print(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

// One cell of the key table: the text as typed, then its code points. A mark
// that combines with what precedes it is shown on a dotted circle; invisible
// characters (the joiners) are shown by code point only.
std::string cell(const std::optional<std::string>& text) {
  if (!text) return "\u2014";  // em dash: absent
  const std::u32string chars = utf8::decode(*text);
  std::string shown;
  std::string points;
  bool visible = false;
  for (const char32_t c : chars) {
    const auto category = u_charType(static_cast<UChar32>(c));
    if (shown.empty() && (category == U_NON_SPACING_MARK || category == U_COMBINING_SPACING_MARK ||
                          category == U_ENCLOSING_MARK)) {
      utf8::append(shown, U'\u25CC');
    }
    utf8::append(shown, c);
    visible = visible || u_isgraph(static_cast<UChar32>(c));
    char code[16];
    std::snprintf(code, sizeof code, "%sU+%04X", points.empty() ? "" : " ",
                  static_cast<unsigned>(c));
    points += code;
  }
  return visible ? shown + " (" + points + ")" : points;
}

void show(const Layout& layout) {
  std::string out = layout.id + ": " + layout.name_en;
  if (layout.name_bn) out += " / " + *layout.name_bn;
  out += "\nkey\tnormal\tshift\taltgr\tshiftAltgr\n";
  for (const char key : keyboard_order) {
    const auto it = layout.keys.find(static_cast<unsigned char>(key));
    if (it == layout.keys.end()) continue;
    const Levels& levels = it->second;
    out += key;
    for (const auto* level : {&levels.normal, &levels.shift, &levels.altgr, &levels.shift_altgr}) {
      out += '\t';
      out += cell(*level);
    }
    out += '\n';
  }
  print(out);
}

}  // namespace

void add_layout_commands(CLI::App& app, int& exit_code) {
  auto* layout = app.add_subcommand("layout", "Check or show fixed keyboard layouts");
  layout->require_subcommand(1);

  auto check_file = std::make_shared<std::string>();
  auto* check = layout->add_subcommand(
      "check", "Check a layout document: prints \"ok: ID (NAME)\" or the loader's message");
  check->add_option("FILE", *check_file, "layout document (JSON)")->required();
  check->callback([check_file, &exit_code] {
    const auto text = read_document(*check_file);
    if (!text) {
      exit_code = 1;
      return;
    }
    const auto loaded = Layout::from_json(*text);
    if (!loaded.ok()) {
      std::fprintf(stderr, "%s\n", loaded.error().c_str());
      exit_code = 1;
      return;
    }
    print("ok: " + loaded->id + " (" + loaded->name_en + ")\n");
  });

  auto show_which = std::make_shared<std::string>();
  auto* show_command = layout->add_subcommand(
      "show", "Print the key table of a layout: key, normal, shift, altgr, shiftAltgr");
  show_command
      ->add_option("LAYOUT", *show_which,
                   "\"jatiya\" or \"probhat\" (built in), or a layout document (JSON)")
      ->required();
  show_command->callback([show_which, &exit_code] {
    std::optional<Result<Layout>> loaded;
    if (builtin_layout_text(*show_which)) {
      loaded = builtin_layout(*show_which);
    } else if (const auto text = read_document(*show_which)) {
      loaded = Layout::from_json(*text);
    } else {
      exit_code = 1;
      return;
    }
    if (!loaded->ok()) {
      std::fprintf(stderr, "%s\n", loaded->error().c_str());
      exit_code = 1;
      return;
    }
    show(loaded->value());
  });
}

}  // namespace varnel::cli
