// Prints how many words of the hunspell-bn list survive Unicode -> Bijoy ->
// Unicode, with the rules before and after the visible hasant was made to end
// a cluster, and counts the words that do not by cause. With an argument,
// also lists them (word, Bijoy, back).
#include <cstdio>
#include <map>
#include <string>

#include "literal_bijoy.hpp"
#include "roundtrip.hpp"
#include "support/hunspell_words.hpp"

int main(int argc, char**) {
  using namespace varnel;
  const auto words = testing::hunspell_bn_words();
  if (words.empty()) {
    std::fprintf(stderr, "cannot read %s\n", testing::hunspell_bn_path);
    return 1;
  }
  std::size_t before = 0;
  std::size_t after = 0;
  std::map<std::string, std::size_t> causes;
  for (const auto& w : words) {
    const std::string want = test::composed(w);
    if (test::composed(bijoy_to_unicode(literal::unicode_to_bijoy(w, false))) == want) ++before;
    if (test::round_trips(w)) {
      ++after;
      continue;
    }
    const std::string cause = test::loss_cause(w);
    ++causes[cause.empty() ? "other" : cause];
    if (argc > 1) {
      const std::string bijoy = unicode_to_bijoy(w);
      std::printf("%s\t%s\t%s\n", w.c_str(), bijoy.c_str(), bijoy_to_unicode(bijoy).c_str());
    }
  }
  const double n = static_cast<double>(words.size());
  std::printf("words: %zu\n", words.size());
  std::printf("round trip before: %zu (%.2f%%), failures %zu\n", before, 100.0 * before / n,
              words.size() - before);
  std::printf("round trip after:  %zu (%.2f%%), failures %zu\n", after, 100.0 * after / n,
              words.size() - after);
  for (const auto& [why, count] : causes) std::printf("  %zu\t%s\n", count, why.c_str());
  return 0;
}
