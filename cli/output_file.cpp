#include "cli/output_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace varnel::cli {

namespace fs = std::filesystem;

std::string reason() { return std::strerror(errno); }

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

Status replace_file(const std::string& path, std::string_view text) {
  const std::string target = link_target(path);
  std::string temporary = target + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return fail("cannot write " + target + ": " + reason());
  auto give_up = [&](const std::string& what) {
    const std::string why = reason();
    ::close(fd);
    ::unlink(temporary.c_str());
    return fail(what + ": " + why);
  };
  struct stat existing {};
  mode_t mode;
  if (::stat(target.c_str(), &existing) == 0) {
    mode = existing.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  if (::fchmod(fd, mode) != 0) return give_up("cannot write " + target);
  for (std::size_t at = 0; at < text.size();) {
    const ssize_t n = ::write(fd, text.data() + at, text.size() - at);
    if (n < 0) {
      if (errno == EINTR) continue;
      return give_up("cannot write " + target);
    }
    at += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) return give_up("cannot write " + target);
  if (::close(fd) != 0) {
    const std::string why = reason();
    ::unlink(temporary.c_str());
    return fail("cannot write " + target + ": " + why);
  }
  if (std::rename(temporary.c_str(), target.c_str()) != 0) {
    const std::string why = reason();
    ::unlink(temporary.c_str());
    return fail("cannot replace " + target + ": " + why);
  }
  return success();
}

}  // namespace varnel::cli
