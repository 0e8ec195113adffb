#include "cli/output_file.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <utility>

namespace varnel::cli {

namespace fs = std::filesystem;

std::string reason() { return std::strerror(errno); }

namespace {

// The temporary files of the process, for the signal handler to remove. A
// slot is taken (Making) with the signals blocked in the taking thread, so
// the handler, on another thread, waits the few instructions until the file
// is made and named (Held) or not (Free). A slot's buffer, once made, is
// kept for the life of the process: the handler may read it at any time.
constexpr int kSlots = 4096;
constexpr std::size_t kPathBytes = 4096;
enum : int { kFree = 0, kMaking = 1, kHeld = 2 };
std::atomic<int> slot_state[kSlots];
std::atomic<char*> slot_path[kSlots];
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

void on_signal(int signal) {
  for (int i = 0; i < kSlots; ++i) {
    int state;
    while ((state = slot_state[i].load()) == kMaking) {
    }
    if (state == kHeld) ::unlink(slot_path[i].load());
  }
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

void install_handlers() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (const int s : kSignals) {
      struct sigaction previous {};
      ::sigaction(s, nullptr, &previous);
      if (previous.sa_handler == SIG_IGN) continue;  // under nohup it stays ignored
      struct sigaction action {};
      action.sa_handler = on_signal;
      sigemptyset(&action.sa_mask);
      for (const int t : kSignals) sigaddset(&action.sa_mask, t);
      ::sigaction(s, &action, nullptr);
    }
  });
}

// Makes a file from `pattern` (ending in XXXXXX) and registers it for
// removal on a signal; `pattern` becomes its name. -1 with errno set when it
// cannot be made.
std::pair<int, int> make_temporary(std::string& pattern) {
  install_handlers();
  if (pattern.size() >= kPathBytes) {
    errno = ENAMETOOLONG;
    return {-1, -1};
  }
  sigset_t blocked;
  sigset_t previous;
  sigemptyset(&blocked);
  for (const int s : kSignals) sigaddset(&blocked, s);
  pthread_sigmask(SIG_BLOCK, &blocked, &previous);
  int slot = -1;
  for (int i = 0; i < kSlots && slot < 0; ++i) {
    int expected = kFree;
    if (slot_state[i].compare_exchange_strong(expected, kMaking)) slot = i;
  }
  int fd = -1;
  int error = EMFILE;
  if (slot >= 0) {
    char* buffer = slot_path[slot].load();
    if (buffer == nullptr) {
      buffer = new char[kPathBytes];
      slot_path[slot].store(buffer);
    }
    std::memcpy(buffer, pattern.c_str(), pattern.size() + 1);
    fd = ::mkostemp(buffer, O_CLOEXEC);
    error = errno;
    if (fd >= 0) pattern = buffer;
    slot_state[slot].store(fd >= 0 ? kHeld : kFree);
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  errno = error;
  return {fd, fd >= 0 ? slot : -1};
}

void forget_temporary(int slot) {
  if (slot >= 0) slot_state[slot].store(kFree);
}

Status write_all(int fd, std::string_view bytes, const std::string& name) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail(ErrorCode::Io, "cannot write " + name + ": " + reason());
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return success();
}

mode_t new_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

std::string link_target(const std::string& path) {
  fs::path at = path;
  // The kernel's own limit on links followed for one name.
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(at, ec))) break;
    const fs::path next = fs::read_symlink(at, ec);
    if (ec) break;
    at = next.is_absolute() ? next : at.parent_path() / next;
  }
  return at.string();
}

Result<Replacement> Replacement::begin(const std::string& path, const ReplaceOptions& options) {
  Replacement r;
  r.name_ = path;
  r.flush_ = options.flush;
  r.target_ = link_target(path);
  struct stat named {};
  if (::stat(path.c_str(), &named) == 0) {
    if (S_ISDIR(named.st_mode)) {
      return fail(ErrorCode::InvalidInput, "cannot write " + path + ": it is a folder");
    }
    // Renamed over is only the regular file at the end of the links: a name
    // the kernel resolves otherwise (/dev/stdout through /proc/self/fd) is
    // written through, as the shell would.
    struct stat last {};
    r.through_ = !S_ISREG(named.st_mode) || ::lstat(r.target_.c_str(), &last) != 0 ||
                 last.st_dev != named.st_dev || last.st_ino != named.st_ino;
    if (!r.through_) {
      const bool protected_file =
          (named.st_mode & 0222) == 0 || (::access(path.c_str(), W_OK) != 0 && errno == EACCES);
      if (protected_file && !options.force) {
        return fail(ErrorCode::InvalidInput, path + " is write-protected");
      }
      r.exists_ = true;
      r.uid_ = named.st_uid;
      r.gid_ = named.st_gid;
      r.mode_ = named.st_mode & 07777;
    }
  } else if (errno != ENOENT) {
    return fail(ErrorCode::Io, "cannot write " + path + ": " + reason());
  }
  if (r.through_) r.target_ = path;

  fs::path folder;
  std::string pattern;
  if (r.through_) {
    std::error_code ec;
    folder = fs::temp_directory_path(ec);
    if (ec) folder = "/tmp";
    pattern = (folder / (options.temporary_name.empty() ? std::string("varnel-output-XXXXXX")
                                                        : options.temporary_name))
                  .string();
  } else {
    folder = fs::path(r.target_).parent_path();
    if (folder.empty()) folder = ".";
    pattern = options.temporary_name.empty() ? r.target_ + ".XXXXXX"
                                             : (folder / options.temporary_name).string();
  }
  const auto [fd, slot] = make_temporary(pattern);
  if (fd < 0) return fail(ErrorCode::Io, "cannot write in " + folder.string() + ": " + reason());
  r.fd_ = fd;
  r.slot_ = slot;
  r.temporary_ = std::move(pattern);
  return r;
}

Replacement::~Replacement() { discard(); }

Replacement::Replacement(Replacement&& other) noexcept { *this = std::move(other); }

Replacement& Replacement::operator=(Replacement&& other) noexcept {
  if (this == &other) return *this;
  discard();
  name_ = std::move(other.name_);
  target_ = std::move(other.target_);
  temporary_ = std::exchange(other.temporary_, {});
  fd_ = std::exchange(other.fd_, -1);
  slot_ = std::exchange(other.slot_, -1);
  through_ = other.through_;
  exists_ = other.exists_;
  flush_ = other.flush_;
  uid_ = other.uid_;
  gid_ = other.gid_;
  mode_ = other.mode_;
  return *this;
}

Status Replacement::write(std::string_view bytes) { return write_all(fd_, bytes, name_); }

Status Replacement::commit() {
  const Status done = through_ ? write_through() : replace();
  discard();
  return done;
}

Status Replacement::replace() {
  const auto failed = [this] {
    return fail(ErrorCode::Io, "cannot write " + name_ + ": " + reason());
  };
  if (flush_ && ::fsync(fd_) != 0) return failed();
  if (exists_ && ::fchown(fd_, uid_, gid_) != 0) {
    // Only the superuser gives a file away; the group may still be kept.
    if (::fchown(fd_, static_cast<uid_t>(-1), gid_) != 0) {
      // Then the file becomes the writer's, as a file it makes would.
    }
  }
  // After the owner: a change of owner clears the set-user-ID bits.
  if (::fchmod(fd_, exists_ ? mode_ : new_file_mode()) != 0) return failed();
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0) return failed();
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
    return fail(ErrorCode::Io, "cannot replace " + name_ + ": " + reason());
  }
  forget_temporary(std::exchange(slot_, -1));
  temporary_.clear();
  return success();
}

Status Replacement::write_through() {
  const int out = ::open(target_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (out < 0) return fail(ErrorCode::Io, "cannot write " + name_ + ": " + reason());
  Status written = success();
  char block[1 << 16];
  for (off_t at = 0; written.ok();) {
    const ssize_t n = ::pread(fd_, block, sizeof block, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      written = fail(ErrorCode::Io, "cannot read a temporary file back: " + reason());
      break;
    }
    if (n == 0) break;
    written = write_all(out, std::string_view(block, static_cast<std::size_t>(n)), name_);
    at += n;
  }
  if (::close(out) != 0 && written.ok()) {
    written = fail(ErrorCode::Io, "cannot write " + name_ + ": " + reason());
  }
  return written;
}

void Replacement::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
  forget_temporary(std::exchange(slot_, -1));
}

Status replace_file(const std::string& path, std::string_view text, const ReplaceOptions& options) {
  auto replacement = Replacement::begin(path, options);
  if (!replacement) return replacement.failure();
  if (auto written = replacement->write(text); !written) return written;
  return replacement->commit();
}

}  // namespace varnel::cli
