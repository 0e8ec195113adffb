/*
 * Reads the text commands work on, from arguments, whole files or standard input, and reports
 * ill-formed UTF-8 with the byte where it starts. InputBlocks hands out blocks of up to a
 * mebibyte. for_each_stdin_line cuts these into lines and for_each_block passes them on whole.
 * Both feed the bytes through a Utf8Check as they pass, so a character split between two blocks is
 * still checked. HeldOutput keeps output in memory, and past its limit in a spill buffer, until
 * release writes it to standard output. Every failure prints a "varnel:" message to standard error
 * and returns false or nullopt.
 */
#include "cli/text_input.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <sstream>

#include "common/utf8.hpp"

namespace varnel::cli {

bool check_utf8(std::string_view text, std::string_view what) {
  if (const auto at = utf8::first_invalid(text)) {
    std::fprintf(stderr, "varnel: %.*s is not valid UTF-8 (byte %zu)\n",
                 static_cast<int>(what.size()), what.data(), *at);
    return false;
  }
  return true;
}

std::string read_stdin() {
  std::ostringstream buffer;
  buffer << std::cin.rdbuf();
  return buffer.str();
}

std::optional<std::string> read_file(const std::string& path) {
  // Read with the system calls, so a folder or a read error is one clear
  // message rather than an exception from the stream library.
  auto refuse = [&](const char* why) {
    std::fprintf(stderr, "varnel: cannot read %s: %s\n", path.c_str(), why);
    return std::nullopt;
  };
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return refuse(std::strerror(errno));
  struct stat info {};
  // Opening a folder read-only succeeds, so it is caught here. When fstat itself fails, the read
  // loop reports any error.
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd);
    return refuse("it is a folder");
  }
  std::string text;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      // A read cut short by a signal is retried, not reported.
      if (errno == EINTR) continue;
      // errno is saved because close may change it before strerror reads it.
      const int error = errno;
      ::close(fd);
      return refuse(std::strerror(error));
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return text;
}

InputBlocks::InputBlocks() : fd_(STDIN_FILENO) {}

Result<InputBlocks> InputBlocks::open(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(ErrorCode::Io, std::strerror(errno));
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    return fail(ErrorCode::InvalidInput, "it is a folder");
  }
  return InputBlocks(fd);
}

InputBlocks::~InputBlocks() {
  // Descriptor 0 is standard input and is never closed. A moved-from object holds -1, so it closes
  // nothing.
  if (fd_ > STDIN_FILENO) ::close(fd_);
}

InputBlocks::InputBlocks(InputBlocks&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

Status InputBlocks::read(std::string& block, std::size_t size) {
  // The block is sized up front so read fills it in place, then shrunk to the count read. A count
  // of 0 leaves it empty, which callers take as the end of the input.
  block.resize(size);
  for (;;) {
    const ssize_t n = ::read(fd_, block.data(), size);
    if (n >= 0) {
      block.resize(static_cast<std::size_t>(n));
      return success();
    }
    if (errno != EINTR) {
      block.clear();
      return fail(ErrorCode::Io, std::strerror(errno));
    }
  }
}

std::optional<std::size_t> Utf8Check::add(std::string_view bytes) {
  const std::string_view whole = pieces_.next(bytes);
  if (const auto at = utf8::first_invalid(whole)) return offset_ + *at;
  // offset_ counts every byte checked so far, so a fault in a later block is reported from the
  // first byte ever given.
  offset_ += whole.size();
  return std::nullopt;
}

std::optional<std::size_t> Utf8Check::finish() {
  // Whatever is still held at the end is a character cut short, so its start is reported.
  const auto at = utf8::first_invalid(pieces_.held());
  return at ? std::optional<std::size_t>(offset_ + *at) : std::nullopt;
}

HeldOutput::~HeldOutput() { drop(); }

bool HeldOutput::add(std::string_view text) {
  // Memory takes text only while nothing has spilled, so text after the first spill never lands
  // ahead of what was spilled.
  if (!held_.spilled() && held_.in_memory().size() + text.size() <= in_memory_) {
    held_.append(text);
    return true;
  }
  if (auto spilled = held_.spill(text); !spilled) {
    std::fprintf(stderr, "varnel: cannot hold the output in a temporary file: %s\n",
                 spilled.error().c_str());
    return false;
  }
  return true;
}

bool HeldOutput::release() {
  const Status read = held_.read_back([](std::string_view block) {
    std::fwrite(block.data(), 1, block.size(), stdout);
    return success();
  });
  if (!read) {
    std::fprintf(stderr, "varnel: cannot read the held output back: %s\n", read.error().c_str());
  }
  // The memory part is written and the output dropped even when reading back failed, so release
  // writes what it can and then returns false.
  const std::string_view rest = held_.in_memory();
  std::fwrite(rest.data(), 1, rest.size(), stdout);
  drop();
  return read.ok();
}

void HeldOutput::drop() { held_.clear(); }

void print_line(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
}

std::string join_words(const std::vector<std::string>& words) {
  std::string joined;
  for (const auto& w : words) {
    if (!joined.empty()) joined += ' ';
    joined += w;
  }
  return joined;
}

std::optional<std::vector<std::string>> input_texts(const std::vector<std::string>& args,
                                                    bool join) {
  std::vector<std::string> texts;
  if (args.empty()) {
    const std::string in = read_stdin();
    if (!check_utf8(in, "standard input")) return std::nullopt;
    // Standard input is read whole and checked at once, so the byte offset counts from the start
    // of the input.
    return split_lines(in);
  }
  // Joining makes one text, so {"ami", "tumi"} becomes "ami tumi" and is checked as one.
  texts = join ? std::vector<std::string>{join_words(args)} : args;
  for (const auto& text : texts) {
    if (!check_utf8(text, "the text")) return std::nullopt;
  }
  return texts;
}

namespace {

constexpr std::size_t kBlock = 1 << 20;

bool not_utf8(std::string_view what, std::size_t at) {
  std::fprintf(stderr, "varnel: %.*s is not valid UTF-8 (byte %zu)\n",
               static_cast<int>(what.size()), what.data(), at);
  return false;
}

bool cannot_read(std::string_view what, const Status& why) {
  std::fprintf(stderr, "varnel: cannot read %.*s: %s\n", static_cast<int>(what.size()), what.data(),
               why.error().c_str());
  return false;
}

}  // namespace

bool for_each_stdin_line(const std::function<bool(std::string_view)>& piece,
                         const std::function<bool()>& end) {
  constexpr std::string_view what = "standard input";
  InputBlocks input;
  std::string block;
  Utf8Check check;             // of the current line
  std::size_t line_start = 0;  // the current line's offset in the input
  std::size_t offset = 0;      // of `block`
  bool in_line = false;        // the current line has bytes
  bool return_held = false;    // it ends in a carriage return not yet handed on
  const auto give = [&](std::string_view bytes) {
    if (bytes.empty()) return true;
    // Offsets from check count from the line's start, and line_start turns them into offsets in
    // the input.
    if (const auto at = check.add(bytes)) return not_utf8(what, line_start + *at);
    return piece(bytes);
  };
  const auto end_line = [&] {
    if (const auto at = check.finish()) return not_utf8(what, line_start + *at);
    check = Utf8Check();
    in_line = return_held = false;
    return end();
  };
  for (;;) {
    if (auto read = input.read(block, kBlock); !read) return cannot_read(what, read);
    if (block.empty()) break;
    std::string_view rest = block;
    while (!rest.empty()) {
      const std::size_t nl = rest.find('\n');
      std::string_view part = rest.substr(0, nl);
      // A carriage return that ends a block is held back, because the next block may begin with
      // "\n" and make it a CRLF to drop. If other bytes follow instead, it is handed on first:
      // blocks "ab\r" and "c\n" give the pieces "ab", "\r", "c".
      if (return_held && !part.empty()) {
        return_held = false;
        if (!give("\r")) return false;
      }
      const bool cr = !part.empty() && part.back() == '\r';
      if (cr) part.remove_suffix(1);
      if (!give(part)) return false;
      // A held "\r" also counts as content, so input without a final line feed still ends its last
      // line below. Empty input, or input ending in "\n", gets no extra end.
      in_line = in_line || cr || !part.empty();
      if (nl == std::string_view::npos) {
        return_held = cr;
        break;
      }
      if (!end_line()) return false;
      // Example: with offset 0, rest at the start of the block and "\n" at 4, the next line starts
      // at byte 5.
      line_start = offset + static_cast<std::size_t>(rest.data() - block.data()) + nl + 1;
      rest.remove_prefix(nl + 1);
    }
    offset += block.size();
  }
  return !in_line || end_line();
}

bool for_each_block(InputBlocks& input, std::string_view what,
                    const std::function<bool(std::string_view)>& each) {
  Utf8Check check;
  std::string block;
  for (;;) {
    if (auto read = input.read(block, kBlock); !read) return cannot_read(what, read);
    if (block.empty()) break;
    // check is never reset here, so offsets count from the first block.
    if (const auto at = check.add(block)) return not_utf8(what, *at);
    if (!each(block)) return false;
  }
  if (const auto at = check.finish()) return not_utf8(what, *at);
  return true;
}

// "a\r\n\nb\n" gives {"a", "", "b"}. A final line feed adds no empty line, and empty text gives no
// lines.
std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const auto nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  return lines;
}

}  // namespace varnel::cli
