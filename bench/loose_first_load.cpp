// The first session of a fresh process, as a front end starts it: a new
// session with loose typing, the default dictionary (its word index read and
// checked) and a user store of 10,000 learned words. One measurement per
// process, since the point is what a process pays before the index is shared;
// bench/first_load.sh runs it many times and reports the medians.
//
//   varnel_loose_first_load --make-store FOLDER   writes FOLDER/user.sqlite
//   varnel_loose_first_load USER_STORE [DICTIONARY]   (or $VARNEL_DICTIONARY)
//     prints: wall_ms cpu_ms minor_faults first_key_ms
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>

#include "store/user_data.hpp"
#include "support/hunspell_words.hpp"
#include "varnel.h"

namespace {

constexpr const char* kLoose = R"({"typing.loose": true, "typing.learn": false})";

double cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

long minor_faults() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_minflt;
}

int make_store(const std::string& folder) {
  std::filesystem::create_directories(folder);
  const std::string path = (std::filesystem::path(folder) / "user.sqlite").string();
  std::filesystem::remove(path);
  auto user = varnel::UserData::open(path);
  if (!user) return 1;
  std::vector<std::string> words = varnel::testing::hunspell_bn_words();
  std::mt19937 rng(7);
  std::shuffle(words.begin(), words.end(), rng);
  for (std::size_t i = 0; i < words.size() && user->learned_count() < 10000; ++i) {
    user->learn(words[i]);
  }
  return user->learned_count() == 10000 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--make-store") == 0) return make_store(argv[2]);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s USER_STORE [DICTIONARY] | --make-store FOLDER\n", argv[0]);
    return 2;
  }
  const char* env = std::getenv("VARNEL_DICTIONARY");
  const std::string dictionary = argc > 2 ? argv[2]
                                 : env    ? env
                                          : VARNEL_BINARY_DIR "/data/words.sqlite";
  const long faults0 = minor_faults();
  const double cpu0 = cpu_ms();
  const auto wall0 = std::chrono::steady_clock::now();
  VarnelSession* s = varnel_session_new();
  varnel_session_apply_settings(s, kLoose);
  const int loaded = varnel_session_load_dictionary(s, dictionary.c_str());
  const int opened = varnel_session_open_user_data(s, argv[1]);
  const auto wall1 = std::chrono::steady_clock::now();
  const double cpu1 = cpu_ms();
  const long faults1 = minor_faults();
  if (loaded == 0 || opened == 0) {
    std::fprintf(stderr, "could not open the dictionary or the user store\n");
    return 1;
  }
  // The first key proves the index was read and pays nothing left over.
  const char* commit = nullptr;
  const char* preedit = nullptr;
  const auto key0 = std::chrono::steady_clock::now();
  varnel_session_key(s, 'k', &commit, &preedit);
  const auto key1 = std::chrono::steady_clock::now();
  std::printf("%.3f %.3f %ld %.3f\n",
              std::chrono::duration<double, std::milli>(wall1 - wall0).count(), cpu1 - cpu0,
              faults1 - faults0, std::chrono::duration<double, std::milli>(key1 - key0).count());
  varnel_session_free(s);
  return 0;
}
