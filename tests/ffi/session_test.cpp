// The typing session through the C interface: keys, word ends, backspace,
// accept, cancel, reset and the danda.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "varnel.h"

namespace {

// One call's outcome as the test sees it: the handled flag the C call returned plus copies of the
// commit and preedit strings it wrote, compared member by member through the defaulted operator==.
struct Reply {
  int handled;
  std::string commit;
  std::string preedit;
  bool operator==(const Reply&) const = default;
};

// Lets gtest print a Reply in failure messages as {handled, "commit", "preedit"} instead of raw
// bytes.
void PrintTo(const Reply& r, std::ostream* os) {
  *os << "{" << r.handled << ", \"" << r.commit << "\", \"" << r.preedit << "\"}";
}

// Each test gets a fresh session from SetUp, which TearDown frees; commit and preedit hold
// whatever pointers the most recent delivering call wrote.
class Typing : public ::testing::Test {
 public:
  void SetUp() override { s = varnel_session_new(); }
  void TearDown() override { varnel_session_free(s); }

  Reply key(char32_t c) { return reply(varnel_session_key(s, c, &commit, &preedit)); }
  // Only the reply to the last key is returned, so earlier commits in the run are not seen; an
  // empty text gives a zero Reply with empty strings.
  Reply keys(std::u32string_view text) {
    Reply last{};
    for (char32_t c : text) last = key(c);
    return last;
  }
  Reply backspace() { return reply(varnel_session_backspace(s, &commit, &preedit)); }
  Reply accept() { return reply(varnel_session_accept(s, &commit, &preedit)); }
  Reply cancel() { return reply(varnel_session_cancel(s, &commit, &preedit)); }
  Reply reset() { return reply(varnel_session_reset(s, &commit, &preedit)); }

  // Copies both strings into std::string at once, so a Reply keeps its text after later calls hand
  // out new pointers.
  Reply reply(int handled) { return Reply{handled, commit, preedit}; }

  VarnelSession* s = nullptr;
  const char* commit = nullptr;
  const char* preedit = nullptr;
};

const std::string ka = "\u0995";
const std::string kor = "\u0995\u09B0";
const std::string danda = "\u0964";

// 'o' after 'k' leaves the preedit at ka; the space ends the word and commits it followed by the
// space. No dictionary is loaded here, so no rows are offered.
TEST_F(Typing, KeysBuildTheWordAndSpaceCommitsIt) {
  EXPECT_EQ(key('k'), (Reply{1, "", ka}));
  EXPECT_EQ(key('o'), (Reply{1, "", ka}));
  EXPECT_EQ(key('r'), (Reply{1, "", kor}));
  EXPECT_EQ(key(' '), (Reply{1, kor + " ", ""}));
  EXPECT_EQ(varnel_session_row_count(s), 0);
}

// Each backspace shows the composition for the keys still left: "ko" and "k" both show ka. The
// fourth has nothing left to take, so it reports 0 and the key goes on to the application.
TEST_F(Typing, BackspaceReplaysAllButTheLastKey) {
  keys(U"kor");
  EXPECT_EQ(backspace(), (Reply{1, "", ka}));
  EXPECT_EQ(backspace(), (Reply{1, "", ka}));  // "k" alone
  EXPECT_EQ(backspace(), (Reply{1, "", ""}));
  EXPECT_EQ(backspace(), (Reply{0, "", ""}));
}

TEST_F(Typing, IdleCommandsAreNotConsumed) {
  EXPECT_EQ(backspace(), (Reply{0, "", ""}));
  EXPECT_EQ(cancel(), (Reply{0, "", ""}));
  EXPECT_EQ(accept(), (Reply{0, "", ""}));
  EXPECT_EQ(reset(), (Reply{0, "", ""}));
}

TEST_F(Typing, CancelDiscardsTheWord) {
  keys(U"kor");
  EXPECT_EQ(cancel(), (Reply{1, "", ""}));
  EXPECT_EQ(key(' '), (Reply{1, " ", ""}));
}

TEST_F(Typing, AcceptAndResetCommitTheWord) {
  keys(U"kor");
  EXPECT_EQ(accept(), (Reply{1, kor, ""}));
  keys(U"kor");
  EXPECT_EQ(reset(), (Reply{0, kor, ""}));
}

// The first '.' commits the word and holds a danda as the preedit. A second '.' turns that into a
// committed plain full stop with nothing pending.
TEST_F(Typing, FullStopGivesDandaThenFullStop) {
  keys(U"kor");
  EXPECT_EQ(key('.'), (Reply{1, kor, danda}));
  EXPECT_EQ(key('.'), (Reply{1, ".", ""}));
  EXPECT_EQ(key('.'), (Reply{1, "", danda}));  // a third one starts a new danda
}

// Each case types "kor." from scratch, runs one command through a member-function pointer, then
// checks that a space is committed alone. That proves the pending danda is gone either way. Accept
// and reset commit the danda but report 0.
TEST_F(Typing, PendingDandaPaths) {
  struct Case {
    const char* name;
    Reply (Typing::*op)();
    Reply expected;
  };
  const Case cases[] = {
      {"backspace drops it", &Typing::backspace, {1, "", ""}},
      {"cancel drops it", &Typing::cancel, {1, "", ""}},
      {"accept commits it", &Typing::accept, {0, danda, ""}},
      {"reset commits it", &Typing::reset, {0, danda, ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    keys(U"kor.");
    // this->*c.op calls the chosen member function on this fixture.
    EXPECT_EQ((this->*c.op)(), c.expected);
    EXPECT_EQ(key(' '), (Reply{1, " ", ""}));
  }
}

TEST_F(Typing, KeyAfterDandaCommitsItFirst) {
  keys(U"kor.");
  EXPECT_EQ(key(' '), (Reply{1, danda + " ", ""}));
  keys(U"kor.");
  EXPECT_EQ(key('k'), (Reply{1, danda, ka}));
}

// Both '\r' and U+0085 end the word. The word is committed and the key itself is reported as not
// handled, so it passes through.
TEST_F(Typing, ControlKeysCommitAndPassThrough) {
  for (char32_t c : {U'\r', char32_t{0x85}}) {
    keys(U"kor");
    EXPECT_EQ(key(c), (Reply{0, kor, ""}));
  }
}

// A digit and é are committed as themselves; after "k" the é is committed together with ka.
TEST_F(Typing, KeysOutsideTheWordAreCommittedThemselves) {
  EXPECT_EQ(key('5'), (Reply{1, "5", ""}));
  EXPECT_EQ(key(' '), (Reply{1, " ", ""}));
  keys(U"k");
  EXPECT_EQ(key(U'\u00E9'), (Reply{1, ka + "\u00E9", ""}));
}

// The NUL key is not handled, and the commit must be ka alone.
TEST_F(Typing, NulIsRemovedFromHandedOutText) {
  keys(U"k");
  const Reply r = key(0);
  EXPECT_EQ(r, (Reply{0, ka, ""}));
  EXPECT_EQ(std::string(commit).find('\0'), std::string::npos);
}

// The preedit pointer is taken before a row-count query. It must still read kor, because a query
// hands out no new strings.
TEST_F(Typing, StringsLiveUntilTheNextDelivery) {
  keys(U"kor");
  const char* shown = preedit;
  EXPECT_EQ(varnel_session_row_count(s), 0);  // a query delivers nothing
  EXPECT_EQ(std::string(shown), kor);
}

// Backspace takes one key back without typing the word again: after every
// backspace the composition is what a fresh session shows for the keys still
// in the word, with each engine, in words of a few hundred keys.
TEST(Backspace, MatchesTypingTheRemainingKeysAgain) {
  // After step 600 only the first 20 keys are drawn: the letters from 'a' to 'p'.
  const std::string_view keys = "aeiouAEIOUkgcjTDtdnpbmrlshSNGRyYwxZ`^,;'[]/-=";
  // A fixed seed makes the key sequence the same on every run.
  std::mt19937 rng(16);
  for (const char* settings : {R"({})", R"({"layout": "jatiya"})", R"({"layout": "probhat"})"}) {
    SCOPED_TRACE(settings);
    VarnelSession* s = varnel_session_new();
    ASSERT_EQ(varnel_session_apply_settings(s, settings), 1);
    const char* commit = nullptr;
    const char* preedit = nullptr;
    std::u32string word;  // the keys of the composition
    for (int step = 0; step < 1200; ++step) {
      // About three steps in four type a key, and every step with an empty word does. The rest
      // backspace one to three times.
      if (rng() % 4 != 0 || word.empty()) {
        const char32_t c = keys[rng() % (step < 600 ? keys.size() : 20)];
        varnel_session_key(s, c, &commit, &preedit);
        // A key outside the word ends it (it is committed with the word).
        if (*commit != '\0' || *preedit == '\0') {
          word.clear();
        } else {
          word.push_back(c);
        }
        continue;
      }
      // k starts at 1 to 3 and stops early once the word is empty.
      for (std::size_t k = 1 + rng() % 3; k > 0 && !word.empty(); --k) {
        ASSERT_EQ(varnel_session_backspace(s, &commit, &preedit), 1);
        word.pop_back();
        // A new session with the same settings types only the remaining keys. Its preedit is the
        // reference the backspaced session must match.
        VarnelSession* fresh = varnel_session_new();
        varnel_session_apply_settings(fresh, settings);
        const char* fresh_commit = nullptr;
        // Starting at "" makes an empty word, where no key is sent, compare against an empty
        // string rather than a null pointer.
        const char* fresh_preedit = "";
        for (const char32_t c : word) varnel_session_key(fresh, c, &fresh_commit, &fresh_preedit);
        ASSERT_EQ(std::string(preedit), std::string(fresh_preedit)) << word.size() << " keys";
        EXPECT_EQ(std::string(commit), "");
        varnel_session_free(fresh);
      }
    }
    varnel_session_free(s);
  }
}

}  // namespace
