// Any text is imported into each list of a fresh user store; each list is
// exported and the export imported into a second fresh store, which must then
// hold the same entries (line feeds in values become spaces).
//
// What the list text cannot carry, and so is left out of the comparison:
//  - a key that starts with "#" (and, in choices, with "//"): its line reads
//    back as a comment;
//  - a key that starts with U+FEFF: import strips byte-order marks from the
//    start of every line, so it comes back without them (or is rejected when
//    nothing else is left).
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "store/user_data.hpp"

namespace {

namespace fs = std::filesystem;

void remove_folder();

// Real files on a RAM-backed folder when there is one: WAL needs a file, and
// the round trip opens two stores per input. Removed when the fuzzer exits.
const fs::path& folder() {
  static const fs::path* path = [] {
    const fs::path base =
        fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string name = (base / "varnel-import-fuzz-XXXXXX").string();
    if (::mkdtemp(name.data()) == nullptr) ::abort();
    std::atexit(remove_folder);
    return new fs::path(name);  // outlives the exit handler
  }();
  return *path;
}

void remove_folder() {
  std::error_code ec;
  fs::remove_all(folder(), ec);
}

void remove_store(const std::string& path) {
  for (const char* suffix : {"", "-wal", "-shm"}) ::unlink((path + suffix).c_str());
}

varnel::UserData fresh(const char* name) {
  const std::string path = (folder() / name).string();
  remove_store(path);
  auto user = varnel::UserData::open(path);
  if (!user) {
    std::fprintf(stderr, "open: %s\n", user.error().c_str());
    ::abort();
  }
  return std::move(user).value();
}

bool comment(varnel::List list, std::string_view key) {
  return key.starts_with('#') || (list == varnel::List::Choices && key.starts_with("//"));
}

struct Expected {
  std::map<std::string, std::string> entries;
  std::size_t rejected = 0;  // keys made only of byte-order marks
};

// What importing `from`'s export gives: entries in export order, later keys
// replacing earlier ones.
Expected carried(varnel::List list, const varnel::UserData& from) {
  Expected expected;
  for (const auto& entry : from.all(list)) {
    std::string_view key = entry.key;
    if (comment(list, key)) continue;
    while (key.starts_with("\xEF\xBB\xBF")) key.remove_prefix(3);
    if (key.empty()) ++expected.rejected;
    if (key.empty() || comment(list, key)) continue;
    std::string value = entry.value;
    for (char& c : value) {
      if (c == '\n') c = ' ';
    }
    expected.entries[std::string(key)] = value;
  }
  return expected;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  varnel::UserData first = fresh("first.sqlite");
  varnel::UserData second = fresh("second.sqlite");
  for (const varnel::List list : {varnel::List::Words, varnel::List::Autocorrect,
                                  varnel::List::Shortcuts, varnel::List::Choices}) {
    const auto counts = first.import_list(list, text);
    if (counts.added != 0 && first.count(list) == 0) ::abort();
    const std::string exported = first.export_list(list);
    const auto again = second.import_list(list, exported);
    const Expected expected = carried(list, first);
    if (again.rejected != expected.rejected) {
      std::fprintf(stderr, "export of %s rejected on import:\n%s\n", list.table().data(),
                   exported.c_str());
      ::abort();
    }
    std::map<std::string, std::string> back;
    for (const auto& entry : second.all(list)) back[entry.key] = entry.value;
    if (back != expected.entries) {
      std::fprintf(stderr, "round trip of %s lost entries:\n%s\n", list.table().data(),
                   exported.c_str());
      ::abort();
    }
  }
  return 0;
}
