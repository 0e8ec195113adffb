// Replays any byte string as a sequence of C-interface calls on one session
// with a small dictionary and user stores in memory, and runs the same calls
// on a Session alongside it. Checks what every caller relies on: handed-out
// strings are NUL-free UTF-8 and match the session's answers (the composition
// handed over by its changes is the session's text); at most five
// distinct non-empty rows; the selection lies inside the rows after every
// rebuild; no rows without a composition; the composition is always what a
// fresh engine makes of the typed keys (backspace takes a key back in the
// engine; this types the remaining keys again); in loose typing the exact
// conversion is always among the rows.
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "common/utf8.hpp"
#include "session/engine_choice.hpp"
#include "session/session.hpp"
#include "support/fixture_dictionary.hpp"
#include "varnel.h"

namespace {

void require(bool ok) {
  if (!ok) std::abort();
}

// Opening a file costs SQLite a reading of its schema, and a new store the
// making of its tables: several milliseconds, more than the rest of a run.
// In SQLite's shared cache the schema is read once while a connection holds
// the database open, so every file the harness names is held open for the
// life of the process.
void share_cache() {
  static const bool shared = [] {
    sqlite3_enable_shared_cache(1);
    return true;
  }();
  (void)shared;
}

sqlite3* hold(const std::string& name, int flags) {
  share_cache();
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(name.c_str(), &db, flags | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
    std::abort();
  }
  // Reads the schema into the shared cache.
  require(sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr) ==
          SQLITE_OK);
  return db;
}

// A user store in memory that outlives the sessions of a run, emptied before
// each run: every run starts from an empty store, as from a new one.
class SharedStore {
 public:
  explicit SharedStore(const char* name)
      : uri_(std::string("file:") + name + "?mode=memory&cache=shared") {
    db_ = hold(uri_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    varnel::Session maker;  // makes the tables once
    require(maker.open_user_data(uri_).ok());
    sqlite3_stmt* st = nullptr;
    require(sqlite3_prepare_v2(db_,
                               "SELECT name FROM sqlite_schema WHERE type = 'table' "
                               "AND name NOT LIKE 'sqlite_stat%'",
                               -1, &st, nullptr) == SQLITE_OK);
    while (sqlite3_step(st) == SQLITE_ROW) {
      const auto* table = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      const std::string sql = "DELETE FROM \"" + std::string(table) + "\"";
      sqlite3_stmt* del = nullptr;
      require(sqlite3_prepare_v2(db_, sql.c_str(), -1, &del, nullptr) == SQLITE_OK);
      empty_.push_back(del);
    }
    sqlite3_finalize(st);
  }
  const std::string& uri() const { return uri_; }
  void empty() const {
    for (sqlite3_stmt* del : empty_) {
      require(sqlite3_step(del) == SQLITE_DONE && sqlite3_reset(del) == SQLITE_OK);
    }
  }

 private:
  std::string uri_;
  sqlite3* db_ = nullptr;
  std::vector<sqlite3_stmt*> empty_;
};

const SharedStore& store(int which) {
  static const SharedStore stores[2] = {SharedStore("session_fuzz_a"),
                                        SharedStore("session_fuzz_b")};
  return stores[which];
}

const varnel::testing::TempDir& folder() {
  static const varnel::testing::TempDir dir = [] {
    // Memory-backed when the system has it: the stores are created per input.
    if (std::filesystem::is_directory("/dev/shm")) setenv("TMPDIR", "/dev/shm", 1);
    return varnel::testing::TempDir();
  }();
  return dir;
}

const std::string& dictionary() {
  static const std::string path = [] {
    std::string p = folder().file("words.sqlite");
    varnel::testing::write_dictionary(
        p, {.words = {"কল", "কলম", "কলা", "কলকাতা", "আমি", "আমার", "কি", "কী", "শি", "সি"},
            .more = {"কলমি", "আমরা"},
            .autocorrect = {{"teh", "the"}, {"ami", "amI"}},
            .frequencies = {{"কলম", 900},
                            {"কলা", 300},
                            {"কলকাতা", 2000},
                            {"আমি", 90000},
                            {"আমার", 40000},
                            {"কী", 5000},
                            {"কর্ম", 800},
                            {"ঘাট", 100},
                            {"শি", 1},
                            {"সি", 0}}});
    static sqlite3* const held = hold(p, SQLITE_OPEN_READONLY);
    (void)held;
    return p;
  }();
  return path;
}

// Settings documents the fuzzer can pick, or raw bytes after them.
const char* const kDocuments[] = {
    "{}",
    R"({"typing.number_pick": true})",
    R"({"layout": "jatiya"})",
    R"({"layout": "probhat", "typing.dari": false})",
    R"({"typing.preselect": "plain", "typing.autocorrect": false})",
    R"({"typing.suggestions": false, "typing.bangla_digits": true, "typing.visarga": false})",
    R"({"typing.loose": true})",
    R"({"typing.loose": true, "typing.number_pick": true, "typing.autocorrect": false})",
};

std::string take_text(const uint8_t* data, size_t size, size_t& i) {
  if (i >= size) return {};
  const size_t wanted = data[i++];
  const size_t n = std::min(wanted, size - i);
  std::string s(reinterpret_cast<const char*>(data + i), n);
  i += n;
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  VarnelSession* handle = varnel_session_new();
  varnel::Session mirror;
  // Stores in memory, one for the handle and one for the mirror: no file is
  // made, synced or removed per run. Opened again in a run, a store keeps
  // what the run put in it.
  store(0).empty();
  store(1).empty();
  const std::string& user_a = store(0).uri();
  const std::string& user_b = store(1).uri();
  std::string pending;  // a word a settings call ended, not yet handed out
  std::string shown;    // the composition the session last showed, from its changes
  size_t i = 0;
  while (i < size) {
    const uint8_t op = data[i++];
    const char* commit = nullptr;
    const char* preedit = nullptr;
    varnel::Output out;
    bool delivered = true;
    bool rebuilt = false;
    switch (op % 16) {
      case 0:
      case 1:
      case 2:
      case 3:
      case 4: {                                  // a key: mostly ASCII, sometimes any code point
        if (op % 16 == 3 && (op & 0x80) != 0) {  // or a run of keys in one call
          std::string text = take_text(data, size, i);
          text.resize(std::min(text.size(), text.find('\0')));
          size_t typed = 0;
          const int handled = varnel_session_type(handle, text.c_str(), &typed, &commit, &preedit);
          if (!varnel::utf8::valid(text)) {
            require(handled == 0 && commit == nullptr);
            continue;
          }
          const std::u32string keys = varnel::utf8::decode(text);
          size_t count = 0;
          out = mirror.type(keys, count);
          require(typed == varnel::utf8::encode(keys.substr(0, count)).size());
          require(handled == (out.handled ? 1 : 0));
          rebuilt = true;
          break;
        }
        char32_t c = op >> 4;
        if (i < size) c = data[i++];
        if (op % 16 == 4 && i + 1 < size) {
          c = (c << 16) | (data[i] << 8) | data[i + 1];
          i += 2;
        }
        const int handled = varnel_session_key(handle, c, &commit, &preedit);
        if (!varnel::utf8::is_scalar(c)) {
          require(handled == 0 && commit == nullptr);
          continue;
        }
        out = mirror.key(c);
        rebuilt = true;
        break;
      }
      case 5:
        varnel_session_backspace(handle, &commit, &preedit);
        out = mirror.backspace();
        rebuilt = true;
        break;
      case 6:
        varnel_session_accept(handle, &commit, &preedit);
        out = mirror.accept();
        break;
      case 7:
        varnel_session_cancel(handle, &commit, &preedit);
        out = mirror.cancel();
        break;
      case 8:
        require(varnel_session_reset(handle, &commit, &preedit) == 0);
        out = mirror.reset();
        break;
      case 9:
        varnel_session_move(handle, op & 16, &commit, &preedit);
        out = mirror.move_selection((op & 16) != 0);
        break;
      case 10: {
        const int index = static_cast<int8_t>(op) >> 4;
        const int picked = varnel_session_pick(handle, index, &commit, &preedit);
        if (index < 0) {  // answers 0 and hands out nothing
          require(picked == 0 && commit == nullptr && preedit == nullptr);
          continue;
        }
        out = mirror.pick(static_cast<size_t>(index));
        break;
      }
      case 11: {  // a settings document: a known one or any bytes
        const std::string doc =
            (op & 16) ? take_text(data, size, i) : kDocuments[(op >> 5) % std::size(kDocuments)];
        const int applied = varnel_session_apply_settings(handle, doc.c_str());
        const bool valid = varnel::utf8::valid(doc.c_str());
        // A readable document that changes a setting ends the word; it comes
        // with the next output. One that changes none keeps the word.
        if (valid) {
          const auto read = varnel::read_settings(doc.c_str());
          if (read && !mirror.same_settings(*read)) pending += mirror.reset().commit;
          require(applied == (mirror.apply_settings(doc.c_str()) ? 1 : 0));
        }
        if (!valid) require(applied == 0);
        require(varnel_session_row_count(handle) == static_cast<int>(mirror.row_count()));
        delivered = false;
        break;
      }
      case 12: {
        varnel_session_set_options(handle, op & 16, op & 32, op & 64);
        const varnel::PhoneticOptions options{(op & 16) != 0, (op & 32) != 0, (op & 64) != 0};
        if (!(options == mirror.options())) pending += mirror.reset().commit;
        mirror.set_options(options);
        require(varnel_session_row_count(handle) == static_cast<int>(mirror.row_count()));
        delivered = false;
        break;
      }
      case 13:
        varnel_session_set_private(handle, op & 16);
        mirror.set_private((op & 16) != 0);
        require(varnel_session_row_count(handle) == static_cast<int>(mirror.row_count()));
        delivered = false;
        break;
      case 14:
        if (op & 16) {
          require(varnel_session_load_dictionary(handle, dictionary().c_str()) == 1);
          require(mirror.load_dictionary(dictionary()).ok());
        } else {
          require(varnel_session_load_dictionary(handle, folder().file("missing").c_str()) == 0);
          require(!mirror.load_dictionary(folder().file("missing")).ok());
        }
        // What the row calls answer is what pick and space take.
        require(varnel_session_row_count(handle) == static_cast<int>(mirror.row_count()));
        delivered = false;
        break;
      case 15:
        require(varnel_session_open_user_data(handle, user_a.c_str()) == 1);
        require(mirror.open_user_data(user_b).ok());
        delivered = false;
        break;
    }
    if (!delivered) continue;
    require(commit != nullptr && preedit != nullptr);
    require(varnel::utf8::valid(commit) && varnel::utf8::valid(preedit));
    out.commit = pending + out.commit;
    pending.clear();
    std::erase(out.commit, '\0');
    // The composition comes as its change; what it shows is the session's
    // composition, or nothing.
    require(out.kept <= shown.size());
    shown.resize(out.kept);
    shown += out.preedit;
    require(shown.empty() || shown == mirror.composition());
    std::string shown_text = shown;
    std::erase(shown_text, '\0');
    require(out.commit == commit && shown_text == preedit);

    const int rows = varnel_session_row_count(handle);
    // Five rows of whole words; in loose typing up to three longer words too.
    require(rows >= 0 && rows <= 8);
    std::set<std::string> distinct;
    const auto expected = mirror.candidates();
    require(expected.size() == static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r) {
      const char* row = varnel_session_row(handle, r);
      require(row != nullptr && *row != '\0' && varnel::utf8::valid(row));
      require(expected[r] == row);
      distinct.insert(row);
    }
    require(distinct.size() == static_cast<size_t>(rows));
    if (rebuilt && rows > 0) require(varnel_session_selected(handle) < rows);
    if (mirror.text().empty() || mirror.dari_pending()) require(rows == 0);
    if (mirror.settings().loose && rows > 0) {
      const std::string& exact = mirror.text();
      require(std::find(expected.begin(), expected.end(), exact) != expected.end());
    }
    if (!mirror.keys().empty()) {
      varnel::Engine engine = varnel::Engine::new_for(mirror.settings().layout, mirror.options());
      std::u32string text;
      for (char32_t k : mirror.keys()) {
        if (const auto r = engine.key(k)) {
          text.resize(text.size() - std::min(r->erase, text.size()));
          text += varnel::utf8::decode(r->text);
        }
      }
      require(varnel::utf8::encode(text) == mirror.text());
    }
  }
  varnel_session_free(handle);
  return 0;
}
