// The one way rows are gathered: each text once, in the order first offered,
// with the best score any offer gave it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "rows/rank.hpp"

namespace varnel::rank {

class RowList {
 public:
  // At most `cap` rows are kept: a new text offered past it is dropped.
  explicit RowList(std::size_t cap = std::numeric_limits<std::size_t>::max()) : cap_(cap) {}

  // Offers a row. An empty text is never a row. A text already listed keeps
  // its place and source; it is complete when either offer is, and takes
  // the lower score of the offers as complete as it.
  void add(std::string_view text, CandidateSource source, double score = 0, bool complete = true) {
    if (text.empty()) return;
    for (Row& r : rows_) {
      if (r.text != text) continue;
      if (complete == r.complete ? score < r.score : complete) r.score = score;
      r.complete = r.complete || complete;
      return;
    }
    if (rows_.size() >= cap_) return;
    rows_.push_back(Row{std::string(text), source, score, complete});
  }
  bool full() const { return rows_.size() >= cap_; }

  // Whole words by score, then completions of a word still being typed;
  // equal rows keep the order they were offered in.
  void sort() {
    std::stable_sort(rows_.begin(), rows_.end(), [](const Row& a, const Row& b) {
      return std::tie(b.complete, a.score) < std::tie(a.complete, b.score);
    });
  }

  // Whole words and completions in one order by score, at most `whole` of
  // the first and `longer` of the second, the best whole word first: it is
  // what ends the word. `keep`, when offered as a whole word, is among them
  // (in the last whole word's place if need be).
  std::vector<Candidate> take_mixed(std::size_t whole, std::size_t longer, std::string_view keep) {
    std::stable_sort(rows_.begin(), rows_.end(),
                     [](const Row& a, const Row& b) { return a.score < b.score; });
    const auto lead =
        std::find_if(rows_.begin(), rows_.end(), [](const Row& r) { return r.complete; });
    if (lead != rows_.end()) std::rotate(rows_.begin(), lead, lead + 1);
    std::vector<Candidate> out;
    std::size_t wholes = 0;
    std::size_t longers = 0;
    std::size_t last_whole = 0;
    bool kept = false;
    for (Row& r : rows_) {
      std::size_t& count = r.complete ? wholes : longers;
      if (count == (r.complete ? whole : longer)) continue;
      ++count;
      if (r.complete) last_whole = out.size();
      kept = kept || (r.complete && r.text == keep);
      out.push_back(Candidate{std::move(r.text), r.source});
    }
    if (!kept && wholes == whole && whole > 0) {
      for (Row& r : rows_) {
        if (r.complete && r.text == keep) {
          out[last_whole] = Candidate{r.text, r.source};
          break;
        }
      }
    }
    rows_.clear();
    return out;
  }

  // The first `limit` rows.
  std::vector<Candidate> take(std::size_t limit) {
    std::vector<Candidate> out;
    out.reserve(std::min(limit, rows_.size()));
    for (Row& r : rows_) {
      if (out.size() == limit) break;
      out.push_back(Candidate{std::move(r.text), r.source});
    }
    rows_.clear();
    return out;
  }

 private:
  struct Row {
    std::string text;
    CandidateSource source;
    double score;
    bool complete;
  };
  std::size_t cap_;
  std::vector<Row> rows_;
};

}  // namespace varnel::rank
