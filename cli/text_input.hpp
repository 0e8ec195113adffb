// Reading UTF-8 text for commands: arguments or standard input, with a clear
// error for ill-formed bytes.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnel::cli {

// Prints "varnel: WHAT is not valid UTF-8 (byte N)" and returns false when
// `text` is ill-formed.
bool check_utf8(std::string_view text, std::string_view what);

// Reads all of standard input.
std::string read_stdin();

// Reads a whole file; nullopt (with a message printed) when it cannot be read.
std::optional<std::string> read_file(const std::string& path);

// A file or standard input read a block at a time, so that a command's
// memory does not grow with the input.
class InputBlocks {
 public:
  // Standard input.
  InputBlocks();
  // Opens `path`; nullopt with the reason in `why` when it cannot be read (a
  // folder cannot).
  static std::optional<InputBlocks> open(const std::string& path, std::string& why);
  ~InputBlocks();
  InputBlocks(InputBlocks&& other) noexcept;
  InputBlocks& operator=(InputBlocks&&) = delete;
  InputBlocks(const InputBlocks&) = delete;

  // The next block of up to `size` bytes into `block` (empty at the end);
  // false with the reason in `why` when reading fails.
  bool read(std::string& block, std::size_t size, std::string& why);

 private:
  explicit InputBlocks(int fd) : fd_(fd) {}
  int fd_;
};

// Writes `text` and a line feed to standard output.
void print_line(std::string_view text);

// The arguments joined by single spaces.
std::string join_words(const std::vector<std::string>& words);

// The texts a command works on: the arguments (joined into one text when
// `join` is set, else one text each), or each line of standard input when
// there are none. Nullopt, with a message printed, when any text is not
// valid UTF-8.
std::optional<std::vector<std::string>> input_texts(const std::vector<std::string>& args,
                                                    bool join);

// Calls `each` with every line of standard input as split_lines gives it,
// reading a block at a time, so that memory is bounded by the longest line
// rather than the input. At the first line that is not valid UTF-8 it
// prints "varnel: standard input is not valid UTF-8 (byte N)" (N counted from
// the start of the input) and returns false; the lines before it have been
// given.
bool for_each_stdin_line(const std::function<void(std::string_view)>& each);

// Splits text into lines without their line feeds (a final line feed ends the
// last line; a trailing carriage return is dropped).
std::vector<std::string> split_lines(std::string_view text);

}  // namespace varnel::cli
