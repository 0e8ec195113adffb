// Memory running out inside the C interface: every allocation of the
// program's own code from the n-th on fails (as under an address-space
// limit), for every n the calls reach. No exception may reach the caller;
// each call answers failure or its output, and once memory is back the same
// session types as before. Its own binary: it replaces operator new.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "support/fixture_dictionary.hpp"
#include "varnel.h"

namespace {

// Allocations left before they start failing; negative: they never do.
long allowed = -1;
bool ran_out = false;

void* allocate(std::size_t n) {
  if (allowed == 0) {
    ran_out = true;
    throw std::bad_alloc();
  }
  if (allowed > 0) --allowed;
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
// The standard library asks for temporary buffers with the nothrow forms: they
// fail as the others do and free what they hand out the same way.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return allocate(n);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return allocate(n);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

constexpr const char* kLoose = R"({"typing.loose": true})";

// What one run saw while memory ran out: no gtest macro allocates meanwhile.
struct Seen {
  bool bad_string = false;      // a handed-out string that is NULL where it must not be
  bool silent_failure = false;  // a failed call without a last error
};

void check_output(Seen& seen, int handled, const char* commit, const char* preedit,
                  VarnelSession* s) {
  (void)handled;
  if (commit == nullptr || preedit == nullptr) seen.bad_string = true;
  for (int i = 0; i < varnel_session_row_count(s); ++i) {
    if (varnel_session_row(s, i) == nullptr) seen.bad_string = true;
  }
}

// Loads a dictionary, types in loose and exact typing, picks, moves and
// changes settings: the calls a front end makes.
void run(VarnelSession* s, const std::string& dict, Seen& seen) {
  const char* commit = nullptr;
  const char* preedit = nullptr;
  if (varnel_session_load_dictionary(s, dict.c_str()) == 0 &&
      varnel_session_last_error(s) == nullptr) {
    seen.silent_failure = true;
  }
  if (varnel_session_apply_settings(s, kLoose) == 0 && varnel_session_last_error(s) == nullptr) {
    seen.silent_failure = true;
  }
  for (char32_t c : std::u32string_view(U"kormo ami tumi")) {
    commit = preedit = nullptr;
    const int r = varnel_session_key(s, c, &commit, &preedit);
    // A key that failed hands out nothing; one that did, valid strings.
    if (r == 0 && commit == nullptr && varnel_session_last_error(s) == nullptr) {
      seen.silent_failure = true;
    }
    if (commit != nullptr) check_output(seen, r, commit, preedit, s);
  }
  commit = preedit = nullptr;
  if (varnel_session_move(s, 1, &commit, &preedit) == 1) check_output(seen, 1, commit, preedit, s);
  varnel_session_set_private(s, 1);
  varnel_session_set_private(s, 0);
  varnel_session_apply_settings(s, R"({"typing.loose": false, "layout": 5})");
  for (char32_t c : std::u32string_view(U"kol")) varnel_session_key(s, c, &commit, &preedit);
  varnel_session_pick(s, 0, &commit, &preedit);
  varnel_session_reset(s, &commit, &preedit);
}

TEST(OutOfMemory, NoCallThrowsAndTheSessionTypesAfterwards) {
  varnel::testing::TempDir dir;
  const std::string dict = dir.file("words.sqlite");
  varnel::testing::write_dictionary(
      dict, {.words = {"করম", "আমি", "তুমি", "কল", "কলম"},
             .frequencies = {{"কর্ম", 8000}, {"করম", 50}, {"আমি", 100000}, {"তুমি", 50000}}});

  // How many allocations a run makes when none fails.
  long total = 0;
  {
    VarnelSession* s = varnel_session_new();
    Seen seen;
    allowed = 1L << 40;
    run(s, dict, seen);
    total = (1L << 40) - allowed;
    allowed = -1;
    varnel_session_free(s);
  }
  ASSERT_GT(total, 100);
  // Every allocation point in the first part (where the stores are
  // opened), then a spread over the rest.
  const long step = std::max(1L, total / 400);
  long runs_out = 0;
  for (long n = 0; n <= total; n += n < 400 ? 1 : step) {
    SCOPED_TRACE(n);
    Seen seen;
    allowed = n;
    ran_out = false;
    VarnelSession* s = varnel_session_new();
    try {
      if (s != nullptr) run(s, dict, seen);
    } catch (...) {
      allowed = -1;
      FAIL() << "an exception left the C interface";
    }
    allowed = -1;
    runs_out += ran_out ? 1 : 0;
    EXPECT_FALSE(seen.bad_string);
    EXPECT_FALSE(seen.silent_failure);

    // Memory is back: the same session (or a new one, if none could be
    // made) types on.
    if (s == nullptr) s = varnel_session_new();
    const char* commit = nullptr;
    const char* preedit = nullptr;
    varnel_session_cancel(s, &commit, &preedit);
    ASSERT_EQ(varnel_session_load_dictionary(s, dict.c_str()), 1);
    ASSERT_EQ(varnel_session_apply_settings(s, kLoose), 1);
    for (char32_t c : std::u32string_view(U"kormo")) varnel_session_key(s, c, &commit, &preedit);
    std::vector<std::string> rows;
    for (int i = 0; i < varnel_session_row_count(s); ++i)
      rows.emplace_back(varnel_session_row(s, i));
    EXPECT_NE(std::find(rows.begin(), rows.end(), "কর্ম"), rows.end());
    ASSERT_FALSE(rows.empty());
    const std::string selected = rows[static_cast<std::size_t>(varnel_session_selected(s))];
    varnel_session_key(s, U' ', &commit, &preedit);
    EXPECT_EQ(std::string(commit), selected + " ");
    varnel_session_free(s);
  }
  EXPECT_GT(runs_out, 100);
}

}  // namespace
