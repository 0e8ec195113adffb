// `varnel type`: one typing session driven through the C interface only,
// exactly as a text field's input method would drive it. Non-interactive, each
// character of standard input is a keystroke and the document text is printed
// at the end; on a terminal, an interactive editor line with the composition
// underlined and the candidate rows below it.
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.hpp"
#include "cli/session_setup.hpp"
#include "cli/text_input.hpp"
#include "common/utf8.hpp"
#include "varnel.h"

namespace varnel::cli {

namespace {

constexpr char32_t kEsc = 0x1B;

// C0, DEL and C1: keys of their own (Return, Backspace, Esc), never typed in
// a run.
bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// The application side of one text field: the document, and the session that
// types into it.
class TextField {
 public:
  TextField() : session_(varnel_session_new()) {}
  ~TextField() { varnel_session_free(session_); }
  TextField(const TextField&) = delete;
  TextField& operator=(const TextField&) = delete;

  VarnelSession* session() { return session_; }
  const std::string& document() const { return document_; }
  // Where the document's last line starts, and how many line feeds it holds:
  // kept as the document changes, so a key costs the same at any length.
  std::size_t line_start() const { return line_start_; }
  std::size_t line_count() const { return newlines_; }
  // The fewest bytes the document held since forget_low_water().
  std::size_t low_water() const { return low_water_; }
  void forget_low_water() { low_water_ = document_.size(); }
  // What the session could not do (a word it could not learn), once each.
  const std::vector<std::string>& notices() const { return notices_; }
  // The composition shown; valid until the next key.
  std::string_view preedit() const { return preedit_; }
  bool has_rows() const { return varnel_session_row_count(session_) > 0; }

  void key(char32_t c) {
    const char* commit = nullptr;
    const char* preedit = nullptr;
    if (c == U'\n' || c == U'\r') {
      const int used = has_rows() ? varnel_session_accept(session_, &commit, &preedit)
                                  : varnel_session_reset(session_, &commit, &preedit);
      apply(commit, preedit);
      if (used == 0) append("\n");
    } else if (c == 0x7F || c == 0x08) {
      const int used = varnel_session_backspace(session_, &commit, &preedit);
      apply(commit, preedit);
      if (used == 0) erase_last();
    } else if (is_control(c)) {
      varnel_session_reset(session_, &commit, &preedit);
      apply(commit, preedit);
      append(utf8::encode(c));
    } else {
      const int used = varnel_session_key(session_, c, &commit, &preedit);
      apply(commit, preedit);
      if (used == 0) append(utf8::encode(c));
    }
  }

  // Types a run of characters that are no control characters in one call:
  // the rows are built per word, not per key, so a paste stays fast.
  void type(std::u32string_view keys) {
    const std::string text = utf8::encode(keys);
    std::size_t at = 0;
    while (at < text.size()) {
      const char* commit = nullptr;
      const char* preedit = nullptr;
      std::size_t typed = 0;
      const int used = varnel_session_type(session_, text.c_str() + at, &typed, &commit, &preedit);
      apply(commit, preedit);
      if (typed == 0) {
        // Refused as a whole (no memory): key by key, each answering alone.
        for (const char32_t c : utf8::decode(std::string_view(text).substr(at))) key(c);
        return;
      }
      at += typed;
      if (used == 0) append(std::string_view(text).substr(utf8::char_start(text, at - 1)));
    }
  }

  void escape() {
    const char* commit = nullptr;
    const char* preedit = nullptr;
    varnel_session_cancel(session_, &commit, &preedit);
    apply(commit, preedit);
  }

  // Up or Down: moves the selection while rows exist; otherwise the word ends
  // and the caret moves in the document, which changes no text.
  void arrow(bool down) {
    const char* commit = nullptr;
    const char* preedit = nullptr;
    if (has_rows()) {
      varnel_session_move(session_, down ? 1 : 0, &commit, &preedit);
    } else {
      varnel_session_reset(session_, &commit, &preedit);
    }
    apply(commit, preedit);
  }

  void finish() {
    const char* commit = nullptr;
    const char* preedit = nullptr;
    varnel_session_reset(session_, &commit, &preedit);
    apply(commit, preedit);
  }

 private:
  void apply(const char* commit, const char* preedit) {
    if (commit != nullptr) append(commit);
    // The session keeps the string until its next output: a long word is
    // not copied on every key.
    preedit_ = preedit != nullptr ? preedit : "";
    if (const char* why = varnel_session_last_error(session_)) notices_.emplace_back(why);
  }

  void append(std::string_view text) {
    const std::size_t at = document_.size();
    document_ += text;
    for (std::size_t nl = text.find('\n'); nl != std::string_view::npos;
         nl = text.find('\n', nl + 1)) {
      ++newlines_;
      line_start_ = at + nl + 1;
    }
  }

  void erase_last() {
    if (document_.empty()) return;
    const std::size_t i = utf8::char_start(document_, document_.size() - 1);
    if (document_[i] == '\n') {
      --newlines_;
      const std::size_t nl = i == 0 ? std::string::npos : document_.rfind('\n', i - 1);
      line_start_ = nl == std::string::npos ? 0 : nl + 1;
    }
    document_.erase(i);
    low_water_ = std::min(low_water_, document_.size());
  }

  VarnelSession* session_;
  std::string document_;
  std::size_t line_start_ = 0;
  std::size_t newlines_ = 0;
  std::size_t low_water_ = 0;
  const char* preedit_ = "";
  std::vector<std::string> notices_;
};

void print_notices(const TextField& field) {
  for (const std::string& notice : field.notices()) {
    std::fprintf(stderr, "varnel: %s\n", notice.c_str());
  }
}

int run_script(TextField& field) {
  const std::string input = read_stdin();
  if (const auto at = utf8::first_invalid(input)) {
    std::fprintf(stderr, "varnel: standard input is not valid UTF-8 (byte %zu)\n", *at);
    return 1;
  }
  const std::u32string keys = utf8::decode(input);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const char32_t c = keys[i];
    if (!is_control(c)) {
      std::size_t end = i + 1;
      while (end < keys.size() && !is_control(keys[end])) ++end;
      field.type(std::u32string_view(keys).substr(i, end - i));
      i = end - 1;
      continue;
    }
    if (c == kEsc) {
      if (i + 2 < keys.size() && keys[i + 1] == U'[' &&
          (keys[i + 2] == U'A' || keys[i + 2] == U'B')) {
        field.arrow(keys[i + 2] == U'B');
        i += 2;
      } else {
        field.escape();
      }
      continue;
    }
    field.key(c);
  }
  field.finish();
  std::fwrite(field.document().data(), 1, field.document().size(), stdout);
  print_notices(field);
  return 0;
}

// Raw terminal mode for the interactive editor, restored on exit.
class RawTerminal {
 public:
  RawTerminal() {
    ok_ = tcgetattr(STDIN_FILENO, &saved_) == 0;
    if (!ok_) return;
    termios raw = saved_;
    raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw);
  }
  ~RawTerminal() {
    if (ok_) tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
  }
  RawTerminal(const RawTerminal&) = delete;
  RawTerminal& operator=(const RawTerminal&) = delete;

 private:
  termios saved_{};
  bool ok_ = false;
};

void write_out(const std::string& s) {
  std::fwrite(s.data(), 1, s.size(), stdout);
  std::fflush(stdout);
}

// Columns a character takes on a terminal: none for combining marks and
// format characters, two for wide ones.
int columns(char32_t c) {
  const auto type = static_cast<UCharCategory>(u_charType(static_cast<UChar32>(c)));
  if (type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK || type == U_FORMAT_CHAR) return 0;
  const int width = u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_EAST_ASIAN_WIDTH);
  return width == U_EA_WIDE || width == U_EA_FULLWIDTH ? 2 : 1;
}

// The end of `text` that fits in `room` columns (lowered by what it takes):
// where it starts. Reads only the characters it keeps, so a long line costs
// no more than a short one.
std::size_t visible_start(std::string_view text, int& room) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  // Character by character from the end (U8_PREV takes an int32_t offset:
  // a longer text is read from its last 2 GB, far more than a screen).
  const std::size_t base = text.size() > INT32_MAX ? text.size() - INT32_MAX : 0;
  auto i = static_cast<int32_t>(text.size() - base);
  while (i > 0) {
    int32_t at = i;
    UChar32 c = 0;
    U8_PREV(bytes + base, 0, at, c);
    const int w = c < 0 ? 1 : columns(static_cast<char32_t>(c));
    if (w > room) break;
    room -= w;
    i = at;
  }
  return base + static_cast<std::size_t>(i);
}

// Appends `text` with its control characters (C0, DEL and C1) drawn as "?":
// written as they are, they would move the cursor or start an escape
// sequence.
void add_shown(std::string& s, std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const utf8::Step step = utf8::char_at(text, i);
    if (step.length == 0) {
      s += text[i++];  // an ill-formed byte, written as it is
      continue;
    }
    const char32_t c = step.c;
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
      s += '?';
    } else {
      s.append(text, i, step.length);
    }
    i += step.length;
  }
}

// The terminal's size: the keys' terminal (standard output may be a pipe
// into one, as with `varnel type | tee`).
winsize terminal_size() {
  winsize size{};
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO}) {
    if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) return size;
  }
  return winsize{24, 80, 0, 0};
}

int terminal_columns() { return terminal_size().ws_col; }
int terminal_rows() { return terminal_size().ws_row; }

// The screen of the interactive editor: the document's last line with the
// composition underlined after it, and the candidate rows on the line below
// (the selected one in reverse video). Only what the terminal shows is
// written: the end of a line that fits the width, and of the lines a paste
// finished, those the terminal still shows.
class Screen {
 public:
  void draw(TextField& field) {
    std::string s;
    finish_lines(field, s);
    const int width = terminal_columns();
    const std::string_view doc = field.document();
    const std::string_view line = doc.substr(field.line_start());
    const std::string_view preedit = field.preedit();
    int room = std::max(1, width - 1);
    const std::size_t p = visible_start(preedit, room);
    const std::size_t l = p == 0 ? visible_start(line, room) : line.size();
    s += "\r\x1b[K";
    add_shown(s, line.substr(l));
    if (!preedit.empty()) {
      s += "\x1b[4m";
      add_shown(s, preedit.substr(p));
      s += "\x1b[24m";
    }
    s += "\x1b"
         "7\n\r\x1b[K";
    const int count = varnel_session_row_count(field.session());
    const int selected = varnel_session_selected(field.session());
    // As many rows as fit on the line; a row longer than the room left shows
    // its end.
    int rows_room = std::max(1, width - 1);
    for (int i = 0; i < count && rows_room > 4; ++i) {
      const char* text = varnel_session_row(field.session(), i);
      const std::string_view row = text != nullptr ? text : "";
      const std::string label = std::to_string(i + 1) + ". ";
      if (i > 0) s += "  ";
      if (i == selected) s += "\x1b[7m";
      s += label;
      rows_room -= static_cast<int>(label.size()) + (i > 0 ? 2 : 0);
      add_shown(s, row.substr(visible_start(row, rows_room)));
      if (i == selected) s += "\x1b[27m";
    }
    s += "\x1b"
         "8";
    write_out(s);
  }

 private:
  // The lines the document finished since the last draw: each is left on
  // screen (its end, as wide as the terminal), and the current line moves
  // below them with a free line under it for the rows.
  void finish_lines(TextField& field, std::string& s) {
    const std::string_view doc = field.document();
    if (drawn_start_ > field.low_water()) {
      // A line feed before the line on screen was taken back: that line now
      // goes on the line before it.
      const std::size_t low = field.low_water();
      const std::size_t nl = low == 0 ? std::string_view::npos : doc.rfind('\n', low - 1);
      drawn_start_ = nl == std::string_view::npos ? 0 : nl + 1;
    }
    field.forget_low_water();
    if (field.line_start() <= drawn_start_) {
      drawn_start_ = field.line_start();
      return;
    }
    // The finished lines, the last ones first, as many as the terminal shows.
    const std::size_t keep = static_cast<std::size_t>(std::max(1, terminal_rows() - 2));
    std::vector<std::string_view> lines;
    std::size_t end = field.line_start() - 1;  // the line feed ending the last one
    while (lines.size() < keep) {
      const std::size_t nl =
          end == drawn_start_ ? std::string_view::npos : doc.rfind('\n', end - 1);
      const std::size_t start =
          nl == std::string_view::npos || nl < drawn_start_ ? drawn_start_ : nl + 1;
      lines.push_back(doc.substr(start, end - start));
      if (start == drawn_start_) break;
      end = start - 1;
    }
    const int width = terminal_columns();
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
      int room = std::max(1, width - 1);
      s += "\r\x1b[K";
      add_shown(s, it->substr(visible_start(*it, room)));
      s += "\r\n";
    }
    s += "\x1b[K\n\x1b[A";  // a free line below for the rows
    drawn_start_ = field.line_start();
  }

  std::size_t drawn_start_ = 0;  // where the line on screen starts in the document
};

// The keyboard, read as much at a time as has arrived: a paste is taken in
// blocks, and the screen is drawn once the keys that arrived are typed.
class Keyboard {
 public:
  // The next byte, waiting at most `timeout_ms` (-1: forever) when none has
  // arrived; -1 at the end or on timeout.
  int next(int timeout_ms) {
    if (at_ == size_ && !fill(timeout_ms)) return -1;
    return buffer_[at_++];
  }
  // Whether a byte has arrived that next() has not handed out.
  bool pending() {
    if (at_ < size_) return true;
    pollfd p{STDIN_FILENO, POLLIN, 0};
    return poll(&p, 1, 0) > 0;
  }

 private:
  bool fill(int timeout_ms) {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) <= 0) return false;
    const ssize_t n = read(STDIN_FILENO, buffer_, sizeof buffer_);
    if (n <= 0) return false;
    at_ = 0;
    size_ = static_cast<std::size_t>(n);
    return true;
  }

  unsigned char buffer_[1 << 16];
  std::size_t at_ = 0;
  std::size_t size_ = 0;
};

int run_interactive(TextField& field) {
  RawTerminal raw;
  write_out("Type roman keys; Return, Up/Down, Backspace, Esc. Ctrl-D finishes, Ctrl-C quits.\r\n");
  write_out("\n\x1b[A");  // keep a line free below for the rows
  Screen screen;
  Keyboard keyboard;
  screen.draw(field);
  std::string pending;  // bytes of an incomplete UTF-8 character
  std::u32string run;   // characters arrived, not yet typed (see TextField::type)
  auto type_run = [&] {
    if (!run.empty()) field.type(run);
    run.clear();
  };
  while (true) {
    const int b = keyboard.next(-1);
    if (b < 0x20 || b == 0x7F) type_run();
    if (b < 0 || b == 0x04) break;
    if (b == 0x03) {
      write_out("\r\n\x1b[K");
      return 130;
    }
    if (b == 0x1B) {
      const int b1 = keyboard.next(30);
      if (b1 == '[') {
        const int b2 = keyboard.next(30);
        if (b2 == 'A' || b2 == 'B') field.arrow(b2 == 'B');
      } else {
        field.escape();
      }
    } else {
      pending.push_back(static_cast<char>(b));
      if (!utf8::valid(pending)) {
        if (pending.size() < 4 && (static_cast<unsigned char>(pending[0]) & 0xC0) == 0xC0) continue;
        pending.clear();
        continue;
      }
      for (char32_t c : utf8::decode(pending)) {
        if (is_control(c)) {
          type_run();
          field.key(c == U'\r' ? U'\n' : c);
        } else {
          run.push_back(c);
        }
      }
      pending.clear();
    }
    if (!keyboard.pending()) {
      type_run();
      screen.draw(field);
    }
  }
  field.finish();
  screen.draw(field);
  write_out("\n\r\x1b[K\r\n");
  std::fwrite(field.document().data(), 1, field.document().size(), stdout);
  std::fputc('\n', stdout);
  print_notices(field);
  return 0;
}

}  // namespace

void add_type_command(CLI::App& app, int& exit_code) {
  auto* cmd = app.add_subcommand("type",
                                 "Type in a session (interactive on a terminal; otherwise each "
                                 "character of standard input is a key)");
  auto o = std::make_shared<SessionOptions>();
  add_session_options(cmd, *o);
  cmd->callback([o, &exit_code] {
    TextField field;
    if (!configure(field.session(), *o)) {
      exit_code = 1;
      return;
    }
    exit_code = isatty(STDIN_FILENO) != 0 ? run_interactive(field) : run_script(field);
  });
}

}  // namespace varnel::cli
