// Writing the files the commands produce without ever leaving a half-written
// file where a good one was, and without replacing what is not a file.
//
// A regular file is written as a temporary file beside it, which is flushed,
// given the owner, group and mode of the file it replaces, and renamed over
// it only once complete. A symbolic link is followed, so the file it names is
// replaced and the link stays. What is not a regular file (a device, a FIFO,
// a socket, /dev/stdout) is never replaced: the bytes are held in a temporary
// file and then written through it, as a shell redirect writes. Should
// SIGINT, SIGTERM or SIGHUP end the process, every temporary file still open
// is removed first.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

#include "common/result.hpp"

namespace varnel::cli {

// The file a write to `path` replaces: `path` itself, or, when it is a
// symbolic link, the file at the end of its chain of links (which need not
// exist yet).
std::string link_target(const std::string& path);

struct ReplaceOptions {
  // Replace a regular file that has no write permission for anyone, or none
  // for this user: without it such a file is refused ("FILE is
  // write-protected"), as a shell redirect refuses it.
  bool force = false;
  // Flush the file to the disk before it replaces the old one.
  bool flush = true;
  // The temporary file's name in the target's folder, ending in "XXXXXX";
  // empty: the target's own name followed by ".XXXXXX".
  std::string temporary_name;
};

// One file being written. Movable; a replacement neither committed nor
// discarded is discarded when it ends.
class Replacement {
 public:
  // Checks the target and makes the temporary file. Fails (naming `path`)
  // when the target is a folder, is write-protected, or cannot be written.
  static Result<Replacement> begin(const std::string& path, const ReplaceOptions& options = {});
  ~Replacement();
  Replacement(Replacement&& other) noexcept;
  Replacement& operator=(Replacement&& other) noexcept;
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;

  // The file being written, for a writer that opens files by name (SQLite):
  // it exists and is empty until something writes it.
  const std::string& temporary_path() const { return temporary_; }
  // The name the messages use: the path as given.
  const std::string& name() const { return name_; }

  // Appends bytes to the temporary file.
  Status write(std::string_view bytes);
  // Puts the temporary file in the target's place (a regular file), or
  // writes its bytes through the target (anything else), and removes it.
  Status commit();
  // Removes the temporary file; the target stays as it was.
  void discard();

 private:
  Replacement() = default;
  Status replace();
  Status write_through();

  std::string name_;       // as given
  std::string target_;     // a regular file: the one renamed over; else the path to open
  std::string temporary_;  // empty once committed or discarded
  int fd_ = -1;            // the temporary file, open for writing
  int slot_ = -1;          // its place among the files removed on a signal
  bool through_ = false;   // the target is not a regular file: write through it
  bool exists_ = false;    // a regular file is replaced (keep its owner, group, mode)
  bool flush_ = true;
  uid_t uid_ = 0;
  gid_t gid_ = 0;
  mode_t mode_ = 0;
};

// Replaces the file `path` names with `text` (see Replacement).
Status replace_file(const std::string& path, std::string_view text,
                    const ReplaceOptions& options = {});

// The system's reason for the last failed call, "No space left on device".
std::string reason();

}  // namespace varnel::cli
