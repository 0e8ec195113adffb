// Reading UTF-8 text for commands: arguments or standard input, with a clear
// error for ill-formed bytes.
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"
#include "common/spill_buffer.hpp"
#include "common/utf8.hpp"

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
  // Opens `path`; fails with the reason (ErrorCode::Io) when it cannot be
  // read (a folder cannot).
  static Result<InputBlocks> open(const std::string& path);
  ~InputBlocks();
  InputBlocks(InputBlocks&& other) noexcept;
  InputBlocks& operator=(InputBlocks&&) = delete;
  InputBlocks(const InputBlocks&) = delete;

  // The next block of up to `size` bytes into `block` (empty at the end);
  // fails with the system's reason when reading does.
  Status read(std::string& block, std::size_t size);

 private:
  explicit InputBlocks(int fd) : fd_(fd) {}
  int fd_;
};

// Checks UTF-8 that arrives in blocks cut anywhere, holding at most the three
// bytes of a character cut off at the end of a block.
class Utf8Check {
 public:
  // Checks the next bytes: nullopt while all is well-formed, else the offset
  // (counted from the first byte given) of the first ill-formed sequence.
  std::optional<std::size_t> add(std::string_view bytes);
  // The end of the text: a character cut short there is ill-formed.
  std::optional<std::size_t> finish();

 private:
  utf8::Pieces pieces_;
  std::size_t offset_ = 0;  // of what pieces_ holds
};

// Output held back until the command knows its input is good: in memory up to
// `in_memory` bytes, past that in an unlinked temporary file.
class HeldOutput {
 public:
  explicit HeldOutput(std::size_t in_memory = 16 << 20) : in_memory_(in_memory) {}
  ~HeldOutput();
  HeldOutput(const HeldOutput&) = delete;
  HeldOutput& operator=(const HeldOutput&) = delete;

  // False, with a message printed, when the temporary file fails.
  bool add(std::string_view text);
  // Writes what is held to standard output and empties it; false, with a
  // message printed, when the temporary file cannot be read back.
  bool release();
  // Forgets what is held.
  void drop();

 private:
  std::size_t in_memory_;
  SpillBuffer held_;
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

// Reads standard input a block at a time and hands on every line as
// split_lines gives it, in pieces, so that memory does not grow with a line:
// `piece` gets the line's bytes in order (no line feed, and no carriage
// return before it) and `end` the end of each line. At the first line that
// is not valid UTF-8 it prints "varnel: standard input is not valid UTF-8
// (byte N)" (N counted from the start of the input) and returns false
// without ending that line; it also returns false as soon as a callback
// does (which prints its own message).
bool for_each_stdin_line(const std::function<bool(std::string_view)>& piece,
                         const std::function<bool()>& end);

// Reads `input` a block at a time and hands each block to `each`, checking
// that the whole is UTF-8. False, with a message naming `what`, when it
// cannot be read or is not UTF-8 (the blocks before the fault have been
// handed on), or as soon as `each` returns false.
bool for_each_block(InputBlocks& input, std::string_view what,
                    const std::function<bool(std::string_view)>& each);

// Splits text into lines without their line feeds (a final line feed ends the
// last line; a trailing carriage return is dropped).
std::vector<std::string> split_lines(std::string_view text);

}  // namespace varnel::cli
