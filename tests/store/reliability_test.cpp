// The user store under other processes and hostile conditions: concurrent
// learners and importers, a writer killed in the middle of an import, a
// write lock held by someone else, a full disk, and files that are not a
// store. Real files, real processes.
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "common/utf8.hpp"
#include "sqlite_helpers.hpp"
#include "store/user_data.hpp"

namespace varnel {
namespace {

using testing::sql;
using testing::sql_integer;
using testing::sql_text;
using testing::TempDir;

// Word i is letters[i % n], then letters[(i / n) % n], then the vowel sign. With 28 letters, i=29
// gives খখা. Words stay distinct up to 28 × 28 = 784 and repeat after that.
std::vector<std::string> bengali_words(int count) {
  std::vector<std::string> words;
  const std::u32string letters = U"কখগঘচছজঝটঠডঢতথদধনপফবভমযরলশসহ";
  for (int i = 0; words.size() < static_cast<std::size_t>(count); ++i) {
    const std::size_t n = letters.size();
    words.push_back(utf8::encode(std::u32string{letters[i % n], letters[(i / n) % n], U'া'}));
  }
  return words;
}

// Runs `body` in a child process; the child exits 0 only when body returns true.
template <class Body>
pid_t spawn(Body body) {
  // The child runs body and leaves through _exit, skipping static destructors, atexit handlers and
  // the flushing of stdio buffers inherited from the test process. The parent gets the pid back;
  // if fork fails, it gets -1 and body never runs.
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(body() ? 0 : 1);
  return pid;
}

// Returns -1 for a child ended by a signal, so a crash is never read as exit code 0 or 1.
int exit_status(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Two processes each learn the same 200 words three times in opposite orders, so they meet on the
// same rows. Every row must end at 2 × 3 = 6 uses, showing no increment was lost.
TEST(Reliability, TwoProcessesLearnWithoutLosingUses) {
  TempDir folder;
  const std::string path = folder.file("user.sqlite");
  // The store is created once beforehand, so both children open a store that already exists.
  ASSERT_TRUE(UserData::open(path).ok());
  const std::vector<std::string> words = bengali_words(200);
  constexpr int kRounds = 3;

  auto learner = [&](bool reverse) {
    // reverse is captured by value because it dies when learner returns. words and path are
    // captured by reference and stay valid, since fork copies the parent's frame.
    return [&, reverse] {
      auto user = UserData::open(path);
      if (!user) return false;
      for (int round = 0; round < kRounds; ++round) {
        for (std::size_t i = 0; i < words.size(); ++i) {
          if (!user->learn(words[reverse ? words.size() - 1 - i : i])) return false;
        }
      }
      return true;
    };
  };
  const pid_t first = spawn(learner(false));
  const pid_t second = spawn(learner(true));
  EXPECT_EQ(exit_status(first), 0);
  EXPECT_EQ(exit_status(second), 0);

  EXPECT_EQ(sql_integer(path, "SELECT count(*) FROM learned"), 200);
  EXPECT_EQ(sql_integer(path, "SELECT min(uses) FROM learned"), 2 * kRounds);
  EXPECT_EQ(sql_integer(path, "SELECT max(uses) FROM learned"), 2 * kRounds);
}

// A writer killed during a long import leaves a sound database holding none
// or all of that import.
TEST(Reliability, KilledImportIsAllOrNothing) {
  TempDir folder;
  const std::string path = folder.file("user.sqlite");
  {
    auto user = UserData::open(path);
    ASSERT_TRUE(user.ok());
    ASSERT_TRUE(user->add(List::Shortcuts, "keep", "kept").ok());
  }
  constexpr int kEntries = 40000;
  std::string text;
  // 40000 lines make the import long enough to still be running when the kill comes 100 ms after
  // the child reports it has opened the store.
  for (int i = 0; i < kEntries; ++i) text += "key" + std::to_string(i) + "\tvalue\n";

  int ready[2];
  // The child writes one byte after opening, so the parent's sleep starts only once the child
  // holds a connection.
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = spawn([&] {
    auto user = UserData::open(path);
    if (!user) return false;
    const char started = 's';
    if (::write(ready[1], &started, 1) != 1) return false;
    (void)user->import_list(List::Shortcuts, text);
    return true;
  });
  char started = 0;
  ASSERT_EQ(::read(ready[0], &started, 1), 1);
  ::usleep(100 * 1000);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);

  EXPECT_EQ(sql_text(path, "PRAGMA integrity_check"), "ok");
  const std::int64_t rows = sql_integer(path, "SELECT count(*) FROM shortcuts");
  // 1 means none of the import landed and kEntries + 1 means all of it plus "keep"; any other
  // count would be a partly applied import.
  EXPECT_TRUE(rows == 1 || rows == kEntries + 1) << rows;
  auto user = UserData::open(path);
  ASSERT_TRUE(user.ok()) << user.error();
  EXPECT_EQ(user->get(List::Shortcuts, "keep"), "kept");
}

// Reads the whole file as raw bytes; a missing file gives an empty string.
std::string bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Files that hold other programs' tables are refused and left byte for byte
// as they were; a store written before stores were marked is recognised by
// its tables and keeps its rows.
TEST(Reliability, ForeignFilesAreNeverWritten) {
  TempDir folder;
  // An extra table, a trigger, a view, a nonzero application_id or a dictionary-style meta table
  // each leads to refusal, even beside tables shaped like the store's.
  const std::pair<const char*, const char*> foreign[] = {
      {"other.sqlite", "CREATE TABLE words (a, b); INSERT INTO words VALUES (1, 2);"},
      {"dictionary.sqlite",
       "CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL) WITHOUT ROWID;"
       "CREATE TABLE words (word TEXT PRIMARY KEY) WITHOUT ROWID;"
       "INSERT INTO words VALUES ('কলম');"},
      {"marked.sqlite", "PRAGMA application_id = 7;"},
      {"views.sqlite", "CREATE VIEW recent AS SELECT 1 AS one;"},
      {"trigger.sqlite",
       "CREATE TABLE words (key TEXT PRIMARY KEY, value TEXT NOT NULL DEFAULT '', added INTEGER "
       "NOT NULL) WITHOUT ROWID; CREATE TRIGGER t AFTER INSERT ON words BEGIN SELECT 1; END;"},
      {"extra.sqlite",
       "CREATE TABLE learned (key TEXT PRIMARY KEY, uses INTEGER NOT NULL, last INTEGER NOT "
       "NULL) WITHOUT ROWID; CREATE TABLE settings (x);"},
  };
  for (const auto& [name, batch] : foreign) {
    SCOPED_TRACE(name);
    const std::string path = folder.file(name);
    sql(path, batch);
    const std::string before = bytes(path);
    // Both the writable and the read-only open must refuse with kNotAStore.
    for (const auto& opened : {UserData::open(path), UserData::open_read_only(path)}) {
      ASSERT_FALSE(opened.ok());
      EXPECT_EQ(opened.error(), kNotAStore);
    }
    // Identical bytes show that neither open wrote anything, and the journal mode is still the
    // default that sql left.
    EXPECT_EQ(bytes(path), before);
    EXPECT_EQ(sql_text(path, "PRAGMA journal_mode"), "delete");
  }

  const std::string old = folder.file("old.sqlite");
  // These tables match the store's shapes but the file has no application_id. It is accepted, and
  // opening it writes the store's id, as the last check shows.
  sql(old,
      "CREATE TABLE words (key TEXT PRIMARY KEY, value TEXT NOT NULL DEFAULT '', added INTEGER "
      "NOT NULL) WITHOUT ROWID;"
      "CREATE TABLE learned (key TEXT PRIMARY KEY, uses INTEGER NOT NULL, last INTEGER NOT NULL) "
      "WITHOUT ROWID; INSERT INTO learned VALUES ('আমি', 4, 0);");
  auto user = UserData::open(old);
  ASSERT_TRUE(user.ok()) << user.error();
  EXPECT_EQ(user->learned(), std::vector<std::string>{"আমি"});
  EXPECT_EQ(sql_integer(old, "PRAGMA application_id"), 0x56524E55);
}

// Another program's database in WAL mode, its last changes still in its log
// (as a program that stopped without a checkpoint leaves it): refusing it
// neither checkpoints the log into the file nor removes it.
TEST(Reliability, ForeignLogIsLeftAsItIs) {
  TempDir folder;
  const std::string path = folder.file("other.sqlite");
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // Stops the close from checkpointing, so the insert stays in the -wal file and the log is not
    // empty.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    ASSERT_EQ(sqlite3_exec(db,
                           "PRAGMA journal_mode = WAL; CREATE TABLE accounts (name TEXT);"
                           "INSERT INTO accounts VALUES ('a');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  const std::string file = bytes(path);
  const std::string log = bytes(path + "-wal");
  ASSERT_FALSE(log.empty());
  for (const auto& opened : {UserData::open(path), UserData::open_read_only(path)}) {
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error(), kNotAStore);
  }
  // Both the main file and the log must be unchanged byte for byte, and the row must still be
  // readable through the log.
  EXPECT_EQ(bytes(path), file);
  EXPECT_EQ(bytes(path + "-wal"), log);
  EXPECT_EQ(sql_integer(path, "SELECT count(*) FROM accounts"), 1);
}

// Two imports at once: the second waits for the first's lock, and both store
// everything they report.
TEST(Reliability, ConcurrentImportsBothLand) {
  TempDir folder;
  const std::string path = folder.file("user.sqlite");
  ASSERT_TRUE(UserData::open(path).ok());
  constexpr int kEntries = 5000;
  // Each child opens first and then blocks reading one byte. The parent writes two bytes, so each
  // child takes one and both start importing at about the same time.
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  auto importer = [&](const char* prefix) {
    return [&, prefix] {
      std::string text;
      for (int i = 0; i < kEntries; ++i) text += prefix + std::to_string(i) + "\tvalue\n";
      auto user = UserData::open(path);
      char start = 0;
      if (!user || ::read(go[0], &start, 1) != 1) return false;
      const auto counts = user->import_list(List::Shortcuts, text);
      // The keys are prefixed "a" and "b" so they never collide, which is why the total below must
      // be 2 × kEntries.
      return counts && counts->added == kEntries && counts->rejected == 0;
    };
  };
  const pid_t first = spawn(importer("a"));
  const pid_t second = spawn(importer("b"));
  ASSERT_EQ(::write(go[1], "gg", 2), 2);
  EXPECT_EQ(exit_status(first), 0);
  EXPECT_EQ(exit_status(second), 0);
  ::close(go[0]);
  ::close(go[1]);
  EXPECT_EQ(sql_integer(path, "SELECT count(*) FROM shortcuts"), 2 * kEntries);
}

// While another connection holds the write lock, every change waits the busy
// timeout and then fails with SQLite's reason, changing nothing.
TEST(Reliability, HeldWriteLockFailsEveryChangeWithItsReason) {
  TempDir folder;
  const std::string path = folder.file("user.sqlite");
  {
    auto user = UserData::open(path);
    ASSERT_TRUE(user.ok());
    ASSERT_TRUE(user->add(List::Shortcuts, "bd", "Bangladesh").ok());
    ASSERT_TRUE(user->learn("আমি"));
  }
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
  // BEGIN IMMEDIATE takes the write lock on holder and keeps it until the ROLLBACK below.
  ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  using Change = Status (*)(UserData&);
  const std::pair<const char*, Change> changes[] = {
      {"clear", [](UserData& u) { return u.clear(List::Shortcuts); }},
      {"forget", [](UserData& u) { return u.forget_learned(); }},
      {"remove", [](UserData& u) { return u.remove(List::Shortcuts, "bd"); }},
      {"learn", [](UserData& u) { return u.learn_word("তুমি"); }},
      {"add", [](UserData& u) { return u.add(List::Shortcuts, "x", "y"); }},
      {"import",
       [](UserData& u) {
         const auto counts = u.import_list(List::Shortcuts, "k\tv\n");
         // Turns import's counts into a Status, so all six changes are compared the same way.
         return counts ? success() : Status(fail(counts.error()));
       }},
  };
  // Each waits its busy timeout on its own connection, all at once.
  std::vector<std::string> errors(std::size(changes));
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < std::size(changes); ++i) {
    // Each thread opens its own UserData, so each change waits out its own busy timeout. Thread i
    // writes only errors[i], so no lock is needed.
    threads.emplace_back([&, i] {
      auto user = UserData::open(path);
      if (!user) {
        errors[i] = "open: " + user.error();
        return;
      }
      const Status status = changes[i].second(*user);
      errors[i] = status ? "done" : status.error();
    });
  }
  for (auto& thread : threads) thread.join();
  for (std::size_t i = 0; i < std::size(changes); ++i) {
    EXPECT_EQ(errors[i], "database is locked") << changes[i].first;
  }
  // Releases the lock before counting; one shortcut and one learned word show that none of the six
  // changes took effect.
  sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
  EXPECT_EQ(sql_integer(path, "SELECT count(*) FROM shortcuts"), 1);
  EXPECT_EQ(sql_integer(path, "SELECT count(*) FROM learned"), 1);
}

// A small tmpfs (needs the right to mount, as in CI): the disk fills up in
// the middle of the work.
class FullDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    // Mounting needs the right to mount; without it, the test is skipped instead of failed.
    if (::mount("tmpfs", folder_.path().c_str(), "tmpfs", 0, "size=1m") != 0) {
      GTEST_SKIP() << "cannot mount a tmpfs here (" << std::strerror(errno)
                   << "); the full-disk checks need root";
    }
    // Set only after a successful mount, so TearDown never unmounts a folder that was never
    // mounted.
    mounted_ = true;
  }
  void TearDown() override {
    // MNT_DETACH unmounts even while files are still open. TearDown runs before folder_ is
    // destroyed, so the path still exists here.
    if (mounted_) ::umount2(folder_.path().c_str(), MNT_DETACH);
  }
  // Fills what is left of the disk.
  void fill() {
    // Writes 4096-byte blocks until a write fails, leaving the disk all but full.
    std::ofstream filler(folder_.file("filler"), std::ios::binary);
    const std::string block(4096, 'x');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
    }
  }
  TempDir folder_;
  bool mounted_ = false;
};

TEST_F(FullDisk, ImportStoresAllOrNothingAndSaysSo) {
  const std::string path = folder_.file("user.sqlite");
  auto user = UserData::open(path);
  ASSERT_TRUE(user.ok()) << user.error();
  ASSERT_TRUE(user->add(List::Shortcuts, "keep", "kept").ok());
  std::string text;
  // About 1 MB of text cannot fit in a 1 MiB tmpfs beside the store, so the disk fills during the
  // import, and only "keep" may remain afterwards.
  for (int i = 0; i < 50000; ++i) text += "key" + std::to_string(i) + "\tsome value\n";
  const auto counts = user->import_list(List::Shortcuts, text);
  ASSERT_FALSE(counts.ok()) << "added " << counts->added;
  EXPECT_EQ(counts.error(), "database or disk is full");
  EXPECT_EQ(user->count(List::Shortcuts), 1);
  EXPECT_EQ(sql_text(path, "PRAGMA integrity_check"), "ok");
}

TEST_F(FullDisk, ClearOnAFullDiskFailsAndKeepsTheRows) {
  const std::string path = folder_.file("user.sqlite");
  auto user = UserData::open(path);
  ASSERT_TRUE(user.ok()) << user.error();
  std::string text;
  for (int i = 0; i < 2000; ++i) text += "key" + std::to_string(i) + "\tvalue\n";
  ASSERT_TRUE(user->import_list(List::Shortcuts, text).ok());
  ASSERT_TRUE(user->learn("আমি"));
  // The store runs in WAL mode, so even a delete must write pages to the log and can fail once the
  // disk is full.
  fill();
  const Status cleared = user->clear(List::Shortcuts);
  ASSERT_FALSE(cleared.ok());
  EXPECT_EQ(cleared.error(), "database or disk is full");
  EXPECT_FALSE(user->forget_learned().ok());
  EXPECT_EQ(user->count(List::Shortcuts), 2000);
  EXPECT_EQ(user->learned_count(), 1);
  // Freeing the space lets the same connection clear the list, so the earlier failure left that
  // connection usable.
  std::filesystem::remove(folder_.file("filler"));
  EXPECT_TRUE(user->clear(List::Shortcuts).ok());
  EXPECT_EQ(user->count(List::Shortcuts), 0);
}

}  // namespace
}  // namespace varnel
