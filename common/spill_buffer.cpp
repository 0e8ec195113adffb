#include "common/spill_buffer.hpp"

#include <cerrno>

namespace varnel {

SpillBuffer::~SpillBuffer() { clear(); }

void SpillBuffer::append(std::string_view bytes) {
  memory_.append(bytes);
  if (memory_.size() < in_memory_ || failed_) return;
  spill();
}

bool SpillBuffer::spill(std::string_view more) {
  if (file_ == nullptr && (file_ = std::tmpfile()) == nullptr) {
    failed_ = true;
    return false;
  }
  const bool ok = std::fwrite(memory_.data(), 1, memory_.size(), file_) == memory_.size() &&
                  (more.empty() || std::fwrite(more.data(), 1, more.size(), file_) == more.size());
  const int error = errno;
  memory_.clear();
  memory_.shrink_to_fit();
  errno = error;
  if (!ok) failed_ = true;
  return ok;
}

bool SpillBuffer::read_back(const std::function<bool(std::string_view)>& out) {
  if (file_ == nullptr) return true;
  bool ok = std::fflush(file_) == 0 && std::fseek(file_, 0, SEEK_SET) == 0;
  bool read = ok;
  char block[1 << 16];
  while (ok) {
    const std::size_t got = std::fread(block, 1, sizeof block, file_);
    if (got == 0) break;
    ok = out(std::string_view(block, got));
  }
  read = read && std::ferror(file_) == 0;
  if (!read) failed_ = true;
  return ok && read;
}

void SpillBuffer::clear() {
  memory_.clear();
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
}

void SpillBuffer::reset() {
  clear();
  failed_ = false;
}

}  // namespace varnel
