#include "rows/loose_rows.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>
#include <tuple>

#include "loose/rank.hpp"
#include "loose/search.hpp"

namespace varnel {

namespace {

struct Row {
  std::string text;
  rank::CandidateSource source;
  double score;
  bool complete;
};

// Asks the user store about every word not yet in the cache.
void fetch_history(const LooseQuery& q, std::vector<std::string> words, HistoryCache& cache,
                   const loose::Weights& w) {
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

std::vector<rank::Candidate> loose_rows(const LooseQuery& q) {
  const loose::Weights w;
  std::vector<Row> rows;
  auto add = [&](std::string text, rank::CandidateSource source, double score, bool complete) {
    if (text.empty()) return;
    for (Row& r : rows) {
      if (r.text != text) continue;
      if (score < r.score) r.score = score;
      r.complete = r.complete || complete;
      return;
    }
    rows.push_back(Row{std::move(text), source, score, complete});
  };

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
    double s = loose::score(m.cost, m.weight, w) - history(m.word);
    if (spelled && m.complete && m.word == q.typed) s -= w.spelled;
    if (m.complete) best = std::min(best, s);
    add(m.word, rank::CandidateSource::DictionaryWord, s, m.complete);
  }
  // The exact conversion: as good as its own match when it is a known word,
  // else a fixed score that a close, common word beats.
  add(std::string(q.typed), rank::CandidateSource::Typed,
      typed_score - history(std::string(q.typed)), true);
  // The dictionary's autocorrection is a curated spelling: it leads.
  if (q.autocorrection) {
    add(*q.autocorrection, rank::CandidateSource::Autocorrection, best - 0.01, true);
  }
  for (const std::string& u : q.user_words) {
    add(u, rank::CandidateSource::UserWord, typed_score + 0.5 - history(u), u == q.typed);
  }

  // Whole words by score, then completions of a word still being typed.
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    return std::tie(b.complete, a.score) < std::tie(a.complete, b.score);
  });
  std::vector<rank::Candidate> out;
  for (Row& r : rows) {
    if (out.size() == q.limit) break;
    out.push_back(rank::Candidate{std::move(r.text), r.source});
  }
  // What was typed exactly is always reachable.
  const bool has_typed =
      std::any_of(out.begin(), out.end(), [&](const auto& c) { return c.text == q.typed; });
  if (!has_typed && !q.typed.empty() && q.limit > 0) {
    if (out.size() == q.limit) out.pop_back();
    out.push_back(rank::Candidate{std::string(q.typed), rank::CandidateSource::Typed});
  }
  return out;
}

std::shared_ptr<const loose::Index> shared_loose_index(std::string_view path,
                                                       const Dictionary& dictionary) {
  // Keyed by the file and its size and time, so a rebuilt file is read anew.
  std::error_code ec;
  const std::filesystem::path file(path);
  const auto canonical = std::filesystem::weakly_canonical(file, ec).string();
  const auto size = std::filesystem::file_size(file, ec);
  const auto time = std::filesystem::last_write_time(file, ec).time_since_epoch().count();
  using Key = std::tuple<std::string, std::uintmax_t, long long>;
  const Key key{ec ? std::string(path) : canonical, ec ? 0 : size, ec ? 0 : time};

  static std::mutex mutex;
  static std::map<Key, std::weak_ptr<const loose::Index>> cache;
  std::lock_guard lock(mutex);
  if (auto found = cache.find(key); found != cache.end()) {
    if (auto index = found->second.lock()) return index;
  }
  std::shared_ptr<const loose::Index> index;
  if (auto read = dictionary.loose_index()) {
    index = std::make_shared<const loose::Index>(std::move(read).value());
  }
  std::erase_if(cache, [](const auto& entry) { return entry.second.expired(); });
  if (index) cache[key] = index;
  return index;
}

}  // namespace varnel
