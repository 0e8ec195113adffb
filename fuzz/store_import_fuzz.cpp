// Any text is imported into each list of a fresh user store; each list is
// exported and the export imported into a second fresh store, which must then
// hold the same entries (line feeds in values become spaces), every one of
// them: the entry rules refuse the keys the text would read as comments.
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

// What importing `from`'s export gives: every entry, line feeds in values
// written as spaces.
std::map<std::string, std::string> carried(varnel::List list, const varnel::UserData& from) {
  std::map<std::string, std::string> expected;
  for (const auto& entry : from.all(list)) {
    std::string value = entry.value;
    for (char& c : value) {
      if (c == '\n') c = ' ';
    }
    expected[entry.key] = value;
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
    if (!counts) ::abort();  // a fresh store on a RAM folder has no reason to fail
    if (counts->added != 0 && first.count(list) == 0) ::abort();
    const auto exported = first.export_list(list);
    if (!exported || exported->unreadable != 0) ::abort();
    const auto again = second.import_list(list, exported->text);
    if (!again || again->rejected != 0) {
      std::fprintf(stderr, "export of %s rejected on import:\n%s\n", list.table().data(),
                   exported->text.c_str());
      ::abort();
    }
    std::map<std::string, std::string> back;
    for (const auto& entry : second.all(list)) back[entry.key] = entry.value;
    if (back != carried(list, first)) {
      std::fprintf(stderr, "round trip of %s lost entries:\n%s\n", list.table().data(),
                   exported->text.c_str());
      ::abort();
    }
  }
  return 0;
}
