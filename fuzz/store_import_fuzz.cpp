// Any text is imported into each list of an empty user store; each list is
// exported and the export imported into a second empty store, which must then
// hold the same entries (line feeds in values become spaces), every one of
// them: the entry rules refuse the keys the text would read as comments.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "store/user_data.hpp"

namespace {

constexpr varnel::List kLists[] = {varnel::List::Words, varnel::List::Autocorrect,
                                   varnel::List::Shortcuts, varnel::List::Choices};

// A store in memory, opened once per process: making the schema costs more
// than a run. Each run empties the lists it uses first.
varnel::UserData& store(int which) {
  const auto open = [] {
    auto user = varnel::UserData::open(":memory:");
    if (!user) {
      std::fprintf(stderr, "open: %s\n", user.error().c_str());
      ::abort();
    }
    return std::move(user).value();
  };
  static varnel::UserData stores[2] = {open(), open()};
  return stores[which];
}

varnel::UserData& fresh(int which) {
  varnel::UserData& user = store(which);
  for (const varnel::List list : kLists) {
    if (!user.clear(list) || user.count(list) != 0) ::abort();
  }
  return user;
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
  varnel::UserData& first = fresh(0);
  varnel::UserData& second = fresh(1);
  for (const varnel::List list : kLists) {
    const auto counts = first.import_list(list, text);
    if (!counts) ::abort();  // a fresh store in memory has no reason to fail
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
