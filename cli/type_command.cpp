// `varnel type`: one typing session driven through the C interface only,
// exactly as a text field's input method would drive it. Non-interactive, each
// character of standard input is a keystroke and the document text is printed
// at the end; on a terminal, an interactive editor line with the composition
// underlined and the candidate rows below it.
#include <poll.h>
#include <termios.h>
#include <unistd.h>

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
      if (used == 0) document_ += '\n';
    } else if (c == 0x7F || c == 0x08) {
      const int used = varnel_session_backspace(session_, &commit, &preedit);
      apply(commit, preedit);
      if (used == 0) erase_last();
    } else if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
      varnel_session_reset(session_, &commit, &preedit);
      apply(commit, preedit);
      utf8::append(document_, c);
    } else {
      const int used = varnel_session_key(session_, c, &commit, &preedit);
      apply(commit, preedit);
      if (used == 0) utf8::append(document_, c);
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
    if (commit != nullptr) document_ += commit;
    // The session keeps the string until its next output: a long word is
    // not copied on every key.
    preedit_ = preedit != nullptr ? preedit : "";
  }

  void erase_last() {
    if (document_.empty()) return;
    std::size_t i = document_.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(document_[i]) & 0xC0) == 0x80) --i;
    document_.erase(i);
  }

  VarnelSession* session_;
  std::string document_;
  const char* preedit_ = "";
};

int run_script(TextField& field) {
  const std::string input = read_stdin();
  if (const auto at = utf8::first_invalid(input)) {
    std::fprintf(stderr, "varnel: standard input is not valid UTF-8 (byte %zu)\n", *at);
    return 1;
  }
  const std::u32string keys = utf8::decode(input);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const char32_t c = keys[i];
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

// Draws the current document line, the composition underlined after it, and
// the candidate rows on the line below (the selected one in reverse video).
void draw(TextField& field) {
  const std::string& doc = field.document();
  const auto nl = doc.rfind('\n');
  const std::string line = nl == std::string::npos ? doc : doc.substr(nl + 1);
  std::string s = "\r\x1b[K" + line;
  if (!field.preedit().empty()) {
    s += "\x1b[4m";
    s += field.preedit();
    s += "\x1b[24m";
  }
  s += "\x1b"
       "7\n\r\x1b[K";
  const int count = varnel_session_row_count(field.session());
  const int selected = varnel_session_selected(field.session());
  for (int i = 0; i < count; ++i) {
    const char* row = varnel_session_row(field.session(), i);
    if (i > 0) s += "  ";
    std::string cell = std::to_string(i + 1) + ". " + (row != nullptr ? row : "");
    s += i == selected ? "\x1b[7m" + cell + "\x1b[27m" : cell;
  }
  s += "\x1b"
       "8";
  write_out(s);
}

// Reads one byte, waiting at most `timeout_ms` (-1: forever). -1 at end or timeout.
int read_byte(int timeout_ms) {
  pollfd p{STDIN_FILENO, POLLIN, 0};
  if (poll(&p, 1, timeout_ms) <= 0) return -1;
  unsigned char b = 0;
  if (read(STDIN_FILENO, &b, 1) != 1) return -1;
  return b;
}

int run_interactive(TextField& field) {
  RawTerminal raw;
  write_out("Type roman keys; Return, Up/Down, Backspace, Esc. Ctrl-D finishes, Ctrl-C quits.\r\n");
  write_out("\n\x1b[A");  // keep a line free below for the rows
  draw(field);
  std::string pending;  // bytes of an incomplete UTF-8 character
  std::size_t lines = 0;
  while (true) {
    const int b = read_byte(-1);
    if (b < 0 || b == 0x04) break;
    if (b == 0x03) {
      write_out("\r\n\x1b[K");
      return 130;
    }
    if (b == 0x1B) {
      const int b1 = read_byte(30);
      if (b1 == '[') {
        const int b2 = read_byte(30);
        if (b2 == 'A' || b2 == 'B') field.arrow(b2 == 'B');
      } else {
        field.escape();
      }
      draw(field);
      continue;
    }
    pending.push_back(static_cast<char>(b));
    if (!utf8::valid(pending)) {
      if (pending.size() < 4 && (static_cast<unsigned char>(pending[0]) & 0xC0) == 0xC0) continue;
      pending.clear();
      continue;
    }
    const std::u32string chars = utf8::decode(pending);
    pending.clear();
    for (char32_t c : chars) {
      field.key(c == U'\r' ? U'\n' : c);
    }
    std::size_t now = 0;
    for (char ch : field.document()) now += ch == '\n' ? 1 : 0;
    while (lines < now) {
      // The document gained a line: leave the old one on screen.
      write_out("\n\r\x1b[K\x1b[A\r\n\n\x1b[A");
      ++lines;
    }
    draw(field);
  }
  field.finish();
  draw(field);
  write_out("\n\r\x1b[K\r\n");
  std::fwrite(field.document().data(), 1, field.document().size(), stdout);
  std::fputc('\n', stdout);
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
