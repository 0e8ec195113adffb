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
      if (errno == EINTR) continue;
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

std::optional<InputBlocks> InputBlocks::open(const std::string& path, std::string& why) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    why = std::strerror(errno);
    return std::nullopt;
  }
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    why = "it is a folder";
    return std::nullopt;
  }
  return InputBlocks(fd);
}

InputBlocks::~InputBlocks() {
  if (fd_ > STDIN_FILENO) ::close(fd_);
}

InputBlocks::InputBlocks(InputBlocks&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

bool InputBlocks::read(std::string& block, std::size_t size, std::string& why) {
  block.resize(size);
  for (;;) {
    const ssize_t n = ::read(fd_, block.data(), size);
    if (n >= 0) {
      block.resize(static_cast<std::size_t>(n));
      return true;
    }
    if (errno != EINTR) {
      why = std::strerror(errno);
      block.clear();
      return false;
    }
  }
}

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
    return split_lines(in);
  }
  texts = join ? std::vector<std::string>{join_words(args)} : args;
  for (const auto& text : texts) {
    if (!check_utf8(text, "the text")) return std::nullopt;
  }
  return texts;
}

bool for_each_stdin_line(const std::function<void(std::string_view)>& each) {
  InputBlocks input;
  std::string pending, block, why;
  std::size_t offset = 0;  // of `pending` in the input
  const auto give = [&](std::string_view line) {
    if (const auto at = utf8::first_invalid(line)) {
      std::fprintf(stderr, "varnel: standard input is not valid UTF-8 (byte %zu)\n", offset + *at);
      return false;
    }
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    each(line);
    return true;
  };
  for (;;) {
    if (!input.read(block, 1 << 20, why)) {
      std::fprintf(stderr, "varnel: cannot read standard input: %s\n", why.c_str());
      return false;
    }
    if (block.empty()) break;
    // Only the new bytes are searched: a long line is not scanned again.
    std::size_t from = pending.size();
    pending += block;
    std::size_t start = 0;
    for (std::size_t nl; (nl = pending.find('\n', from)) != std::string::npos; from = start) {
      if (!give(std::string_view(pending).substr(start, nl - start))) return false;
      offset += nl + 1 - start;
      start = nl + 1;
    }
    pending.erase(0, start);
  }
  return pending.empty() || give(pending);
}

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
