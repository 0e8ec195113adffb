// The user store under other processes: concurrent learners and a writer
// killed in the middle of an import. Real files, real processes.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/utf8.hpp"
#include "sqlite_helpers.hpp"
#include "store/user_data.hpp"

namespace varnel {
namespace {

using testing::sql_integer;
using testing::sql_text;
using testing::TempDir;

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
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(body() ? 0 : 1);
  return pid;
}

int exit_status(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Reliability, TwoProcessesLearnWithoutLosingUses) {
  TempDir folder;
  const std::string path = folder.file("user.sqlite");
  ASSERT_TRUE(UserData::open(path).ok());
  const std::vector<std::string> words = bengali_words(200);
  constexpr int kRounds = 3;

  auto learner = [&](bool reverse) {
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
  for (int i = 0; i < kEntries; ++i) text += "key" + std::to_string(i) + "\tvalue\n";

  int ready[2];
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
  EXPECT_TRUE(rows == 1 || rows == kEntries + 1) << rows;
  auto user = UserData::open(path);
  ASSERT_TRUE(user.ok()) << user.error();
  EXPECT_EQ(user->get(List::Shortcuts, "keep"), "kept");
}

}  // namespace
}  // namespace varnel
