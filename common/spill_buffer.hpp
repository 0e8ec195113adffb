// Bytes held back until they can be written out: in memory up to a bound,
// past it in an unlinked temporary file. The bytes come back in the order
// they were appended: first those in the file, then those still in memory.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <string_view>

#include "common/result.hpp"

namespace varnel {

class SpillBuffer {
 public:
  // Once memory holds `in_memory` bytes or more, append moves them to the
  // file; with no bound only spill does.
  explicit SpillBuffer(std::size_t in_memory = std::numeric_limits<std::size_t>::max())
      : in_memory_(in_memory) {}
  ~SpillBuffer();
  SpillBuffer(const SpillBuffer&) = delete;
  SpillBuffer& operator=(const SpillBuffer&) = delete;

  // Appends `bytes` in memory, then spills when memory reaches the bound.
  // After a failure nothing more is spilled: memory keeps what comes.
  void append(std::string_view bytes);
  // Writes the bytes in memory, then `more`, to the file (made the first
  // time) and gives the memory back. Fails (ErrorCode::Io with the system's
  // reason alone; failed() from then on) when the file cannot be made (memory is
  // kept) or written (the bytes are lost).
  Status spill(std::string_view more = {});
  // Hands the bytes in the file to `out`, in order and in blocks, stopping at
  // the first failure `out` answers, which it passes on. Succeeds at once
  // when there is no file; fails (ErrorCode::Io; failed() too) when the file
  // cannot be read back.
  using Reader = std::function<Status(std::string_view)>;
  Status read_back(const Reader& out);

  // The bytes still in memory: they follow those in the file.
  std::string_view in_memory() const { return memory_; }
  // True while the file exists.
  bool spilled() const { return file_ != nullptr; }
  // True once the file could not be made, written or read back.
  bool failed() const { return failed_; }

  // Drops every byte and the file; a failure is still remembered.
  void clear();
  // Clears and forgets a failure.
  void reset();

 private:
  std::size_t in_memory_;
  std::string memory_;
  std::FILE* file_ = nullptr;
  bool failed_ = false;
};

}  // namespace varnel
