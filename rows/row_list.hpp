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
  // its place and source; it takes the lower score, and is complete when
  // either offer is.
  void add(std::string_view text, CandidateSource source, double score = 0, bool complete = true) {
    if (text.empty()) return;
    for (Row& r : rows_) {
      if (r.text != text) continue;
      if (score < r.score) r.score = score;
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
