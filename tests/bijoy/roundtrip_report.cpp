// Prints how many words of the hunspell-bn list survive Unicode -> Bijoy ->
// Unicode (nukta letters composed on both sides), with the rules before and
// after the visible hasant was made to end a cluster, and sorts the words that
// do not survive by cause.
#include <cstdio>
#include <map>
#include <string>

#include "common/utf8.hpp"
#include "engine/legacy/bijoy.hpp"
#include "engine/legacy/bijoy_text.hpp"
#include "hunspell_words.hpp"
#include "literal_bijoy.hpp"

namespace {

using namespace varnel;

std::string composed(const std::string& text) {
  std::u32string t = utf8::decode(text);
  t = bijoy::replace(t, U"য\u09BC", U"\u09DF");
  t = bijoy::replace(t, U"ড\u09BC", U"\u09DC");
  t = bijoy::replace(t, U"ঢ\u09BC", U"\u09DD");
  return utf8::encode(t);
}

bool contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// Why a word does not survive the round trip.
const char* cause(const std::string& word) {
  if (contains(word, "্র্য")) return "X্র্য: the র্য of ্র্য is taken for a reph";
  if (contains(word, "ল্গু")) return "ল্গু: the গু ligature takes গ out of the ল্গ conjunct";
  if (contains(word, "র্") && contains(word, "্\u200C"))
    return "reph over a cluster that ends in a visible hasant: © comes back after the hasant";
  return "other";
}

}  // namespace

int main(int argc, char**) {
  const auto words = test::hunspell_bn_words();
  if (words.empty()) {
    std::fprintf(stderr, "cannot read %s\n", test::hunspell_bn_path);
    return 1;
  }
  const bool list = argc > 1;
  std::size_t before = 0;
  std::size_t after = 0;
  std::map<std::string, std::size_t> causes;
  for (const auto& w : words) {
    const std::string want = composed(w);
    if (composed(bijoy_to_unicode(literal::unicode_to_bijoy(w, false))) == want) ++before;
    const std::string bijoy = unicode_to_bijoy(w);
    const std::string back = composed(bijoy_to_unicode(bijoy));
    if (back == want) {
      ++after;
    } else {
      ++causes[cause(w)];
      if (list) std::printf("%s\t%s\t%s\n", w.c_str(), bijoy.c_str(), back.c_str());
    }
  }
  const double n = static_cast<double>(words.size());
  std::printf("words: %zu\n", words.size());
  std::printf("round trip before: %zu (%.3f%%), failures %zu\n", before, 100.0 * before / n,
              words.size() - before);
  std::printf("round trip after:  %zu (%.3f%%), failures %zu\n", after, 100.0 * after / n,
              words.size() - after);
  for (const auto& [why, count] : causes) std::printf("  %zu\t%s\n", count, why.c_str());
  return 0;
}
