// The loose reader: the dictionary words the roman keys could plausibly
// mean, the exact conversion, the dictionary's autocorrection and the user's
// own words, in one order by score (rows/weights.hpp).
#include <algorithm>
#include <cmath>
#include <limits>

#include "loose/search.hpp"
#include "rows/query.hpp"
#include "rows/row_list.hpp"
#include "rows/weights.hpp"
#include "spelling/search.hpp"

namespace varnel::rank {

namespace {

constexpr std::size_t kSpellingKeys = 3;
// Rows for longer words the keys are the start of, beside the whole words.
constexpr std::size_t kLongerRows = 3;

// Asks the user store about every word not yet in the cache.
void fetch_history(const Query& q, std::vector<std::string> words, HistoryCache& cache,
                   const Weights& w) {
  std::erase_if(words, [&](const std::string& word) { return cache.contains(word); });
  std::sort(words.begin(), words.end());
  words.erase(std::unique(words.begin(), words.end()), words.end());
  const std::vector<UserData::History> known = q.user->history_of(q.previous, words);
  for (std::size_t i = 0; i < words.size(); ++i) {
    double bonus = 0;
    if (known[i].uses != 0) bonus += w.learned * std::log1p(static_cast<double>(known[i].uses));
    if (known[i].pair_uses != 0) {
      bonus += w.pair * std::log1p(static_cast<double>(known[i].pair_uses));
    }
    cache.emplace(std::move(words[i]), bonus);
  }
}

}  // namespace

Rows loose_rows(const Query& q) {
  const Weights w;
  RowList rows;

  std::vector<loose::Match> matches;
  if (q.index) matches = loose::search(*q.index, q.keys);
  // What the user's history takes off a word's score.
  HistoryCache local;
  HistoryCache& cache = q.history ? *q.history : local;
  if (q.user) {
    std::vector<std::string> words{std::string(q.typed)};
    for (const loose::Match& m : matches) words.push_back(m.word);
    words.insert(words.end(), q.user_words.begin(), q.user_words.end());
    fetch_history(q, std::move(words), cache, w);
  }
  auto history = [&](const std::string& word) {
    const auto it = cache.find(word);
    return it == cache.end() ? 0.0 : it->second;
  };
  // Capitals are the scheme's own keys (O for ো, T for ট): whoever types them
  // means the exact spelling.
  const bool spelled =
      std::any_of(q.keys.begin(), q.keys.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
  const double typed_score = w.typed + w.typed_per_key * static_cast<double>(q.keys.size());
  double best = typed_score;
  for (const loose::Match& m : matches) {
    double s = loose_score(m.cost, m.weight, w) - history(m.word);
    // A word that leaves a key unread would drop it without a sign: it is
    // offered, never ahead of the exact conversion.
    if (m.skips_letter) s = std::max(s, typed_score + w.skipped_key);
    if (m.complete) best = std::min(best, s);
    rows.add(m.word, CandidateSource::DictionaryWord, s, m.complete);
  }
  // The exact conversion: as good as its own match when it is a known word,
  // else a fixed score that a close, common word beats; first whenever the
  // keys use the scheme's capitals.
  const double exact_score =
      spelled ? std::numeric_limits<double>::lowest() : typed_score - history(std::string(q.typed));
  rows.add(q.typed, CandidateSource::Typed, exact_score, true);
  // Readings of the keys spelled as Bengali words are: ahead of the exact
  // conversion when the spelling model finds them likelier. One or two keys
  // are the start of a word more often than a word of their own.
  const auto spelled_score = [&](double ahead) { return typed_score + w.spelling * ahead; };
  // None of them can be first behind a word that already leads them all.
  const bool may_lead = !q.first_only || best >= spelled_score(-w.spelling_lead);
  if (q.spelling && !spelled && may_lead && q.keys.size() >= kSpellingKeys) {
    const float exact = spelling::word_cost(*q.spelling, q.typed);
    for (const spelling::Reading& r : spelling::spell(*q.spelling, q.keys)) {
      const double ahead = std::max<double>(r.cost - exact, -w.spelling_lead);
      double s = spelled_score(ahead);
      if (r.skips_letter) s = std::max(s, typed_score + w.skipped_key);
      rows.add(r.word, CandidateSource::Typed, s, true);
    }
  }
  // The dictionary's autocorrection is a curated spelling: it leads.
  if (q.autocorrection) {
    rows.add(*q.autocorrection, CandidateSource::Autocorrection, best - w.autocorrection_lead,
             true);
  }
  for (const std::string& u : q.user_words) {
    rows.add(u, CandidateSource::UserWord, typed_score + w.user_word - history(u), u == q.typed);
  }

  // What was typed exactly is always reachable.
  Rows out;
  out.list = rows.take_mixed(q.limit, q.limit > 0 ? kLongerRows : 0, q.typed);
  return out;
}

}  // namespace varnel::rank
