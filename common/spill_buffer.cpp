/*
 * Collects bytes in memory and, once they reach in_memory_, moves them to an anonymous temporary
 * file. read_back replays what the file holds in 64 KiB blocks. failed_ stays set after any I/O
 * error until reset(), which lets callers check failed() after an append that returns nothing.
 */
#include "common/spill_buffer.hpp"

#include <cerrno>
#include <cstring>

namespace varnel {

SpillBuffer::~SpillBuffer() { clear(); }

void SpillBuffer::append(std::string_view bytes) {
  memory_.append(bytes);
  // Once failed_ is set, bytes still gather in memory but no new spill is tried.
  if (memory_.size() < in_memory_ || failed_) return;
  static_cast<void>(spill());  // a failure stays in failed()
}

Status SpillBuffer::spill(std::string_view more) {
  if (file_ == nullptr && (file_ = std::tmpfile()) == nullptr) {
    failed_ = true;
    return fail(ErrorCode::Io, std::strerror(errno));
  }
  const bool ok = std::fwrite(memory_.data(), 1, memory_.size(), file_) == memory_.size() &&
                  (more.empty() || std::fwrite(more.data(), 1, more.size(), file_) == more.size());
  // errno is saved first because clearing and shrinking the memory may change it.
  const int error = errno;
  memory_.clear();
  memory_.shrink_to_fit();
  if (ok) return success();
  failed_ = true;
  return fail(ErrorCode::Io, std::strerror(error));
}

Status SpillBuffer::read_back(const Reader& out) {
  if (file_ == nullptr) return success();
  const auto cannot_read = [this] {
    failed_ = true;
    return fail(ErrorCode::Io, std::strerror(errno));
  };
  if (std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0) return cannot_read();
  char block[1 << 16];
  for (;;) {
    const std::size_t got = std::fread(block, 1, sizeof block, file_);
    if (got == 0) break;
    // A Reader failure stops the replay and is returned to the caller unchanged.
    if (auto given = out(std::string_view(block, got)); !given) return given;
  }
  if (std::ferror(file_) != 0) return cannot_read();
  return success();
}
void SpillBuffer::clear() {
  memory_.clear();
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
}

// clear() keeps failed_; reset() also forgets it, so the buffer can be used again.
void SpillBuffer::reset() {
  clear();
  failed_ = false;
}

}  // namespace varnel
