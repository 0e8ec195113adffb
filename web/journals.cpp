// SQLite's rollback journals in the module's memory file system, known
// without asking it. Before each read, SQLite asks the file system whether
// the database has a journal left by a writer that stopped mid-way; in the
// browser each such question is a call out to the JavaScript file system,
// which answered "no" at some 40% of a key's time (the user store is read
// on every key). Here a journal exists only while SQLite itself has it: the
// module's files live in memory and go with the page, the page stores only
// finished database files, and nothing else writes a journal. So the
// journals SQLite creates (through its "open") and removes (its "unlink")
// are counted, and a question about any other journal is answered "none"
// at once; every other question goes to the file system as before.
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <set>
#include <string>
#include <string_view>

#include "sqlite3.h"

namespace {

using Open = int (*)(const char*, int, int);
using Unlink = int (*)(const char*);
using Stat = int (*)(const char*, struct stat*);

Open real_open = nullptr;
Unlink real_unlink = nullptr;
Stat real_stat = nullptr;
std::set<std::string, std::less<>> journals;  // created by SQLite and not removed

bool is_journal(std::string_view path) {
  constexpr std::string_view kSuffix = "-journal";
  return path.size() > kSuffix.size() && path.substr(path.size() - kSuffix.size()) == kSuffix;
}

int open_file(const char* path, int flags, int mode) {
  const int fd = real_open(path, flags, mode);
  if (fd >= 0 && (flags & O_CREAT) != 0 && is_journal(path)) journals.emplace(path);
  return fd;
}

int unlink_file(const char* path) {
  const int rc = real_unlink(path);
  if (rc == 0 || errno == ENOENT) journals.erase(std::string(path));
  return rc;
}

int stat_file(const char* path, struct stat* buf) {
  if (is_journal(path) && journals.find(std::string_view(path)) == journals.end()) {
    errno = ENOENT;
    return -1;
  }
  return real_stat(path, buf);
}

template <class Call>
bool replace(sqlite3_vfs* vfs, const char* name, Call& real, Call ours) {
  real = reinterpret_cast<Call>(vfs->xGetSystemCall(vfs, name));
  return real != nullptr &&
         vfs->xSetSystemCall(vfs, name, reinterpret_cast<sqlite3_syscall_ptr>(ours)) == SQLITE_OK;
}

// At the module's start, before any database is opened.
const bool installed = [] {
  sqlite3_vfs* vfs = sqlite3_vfs_find("unix");
  if (vfs == nullptr || vfs->iVersion < 3) return false;
  // "stat" last: a journal is answered from the count only once its
  // creation and removal are counted.
  return replace(vfs, "open", real_open, open_file) &&
         replace(vfs, "unlink", real_unlink, unlink_file) &&
         replace(vfs, "stat", real_stat, stat_file);
}();

}  // namespace
