#include "spelling/model.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <unordered_map>

#include "common/utf8.hpp"
#include "loose/index.hpp"

namespace varnel::spelling {

namespace {

constexpr std::string_view kMagic = "varnel-spelling";
constexpr std::uint32_t kVersion = 1;
// Costs are stored in thousandths of a nat.
constexpr double kScale = 1000.0;
// A stored key: one byte per label of an n-gram.
constexpr int kKeyBytes = Model::kOrder;
// A letter the model never saw after any history.
constexpr float kUnseen = 20.0f;

void put(std::string& out, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
std::uint64_t get(const unsigned char* p, int bytes) {
  std::uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= std::uint64_t{p[i]} << (8 * i);
  return v;
}

std::uint16_t quantized(double cost) {
  return static_cast<std::uint16_t>(std::clamp(std::lround(cost * kScale), 0L, 65535L));
}

// How many labels a packed key holds (labels are never 0).
int length_of(std::uint64_t key) { return (64 - std::countl_zero(key) + 7) / 8; }

std::uint64_t low_labels(std::uint64_t key, int n) {
  return n >= 8 ? key : key & ((std::uint64_t{1} << (8 * n)) - 1);
}

template <class T>
const T* find(const std::vector<std::uint64_t>& keys, const std::vector<T>& values,
              std::uint64_t key) {
  const auto it = std::lower_bound(keys.begin(), keys.end(), key);
  if (it == keys.end() || *it != key) return nullptr;
  return &values[static_cast<std::size_t>(it - keys.begin())];
}

// How much a word counts: common words more, but not by their raw count,
// which would leave the model to a few hundred function words.
double weight_of(std::int64_t count) {
  return 1.0 + std::log1p(static_cast<double>(std::max<std::int64_t>(count, 0)));
}

}  // namespace

std::vector<std::uint8_t> labels_of(std::string_view word) {
  std::vector<std::uint8_t> labels;
  for (const char32_t c : utf8::decode(word)) {
    const std::uint8_t l = loose::label_of(c);
    if (l == loose::kNoLabel) return {};
    labels.push_back(l);
  }
  return labels;
}

Model Model::build(const std::vector<std::pair<std::string, std::int64_t>>& words,
                   const ModelOptions& options) {
  // Weighted counts of every n-gram up to the order, and per context the
  // total and the number of different letters after it.
  std::unordered_map<std::uint64_t, double> counts;
  for (const auto& [word, count] : words) {
    std::vector<std::uint8_t> labels = labels_of(word);
    if (labels.empty()) continue;
    const double w = weight_of(count);
    labels.insert(labels.begin(), kEdge);
    labels.push_back(kEdge);
    for (std::size_t i = 1; i < labels.size(); ++i) {
      std::uint64_t key = 0;
      for (std::size_t k = 0; k < static_cast<std::size_t>(kOrder) && k <= i; ++k) {
        key |= std::uint64_t{labels[i - k]} << (8 * k);
        counts[key] += w;
      }
    }
  }
  struct Context {
    double total = 0;
    double types = 0;
  };
  std::unordered_map<std::uint64_t, Context> contexts;
  for (const auto& [key, c] : counts) {
    Context& h = contexts[key >> 8];
    h.total += c;
    h.types += 1;
  }
  // Probabilities order by order: each n-gram's interpolates its shorter one's.
  std::vector<std::uint64_t> keys;
  keys.reserve(counts.size());
  for (const auto& entry : counts) keys.push_back(entry.first);
  std::sort(keys.begin(), keys.end(), [](std::uint64_t a, std::uint64_t b) {
    const int la = length_of(a);
    const int lb = length_of(b);
    return la != lb ? la < lb : a < b;
  });
  std::unordered_map<std::uint64_t, double> probability;
  probability.reserve(keys.size());
  const Context& root = contexts[0];
  for (const std::uint64_t key : keys) {
    const double c = counts[key];
    const std::uint64_t history = key >> 8;
    const Context& h = contexts[history];
    double lower;
    if (history == 0) {
      lower = 1.0 / (root.types + 1.0);
    } else {
      const int n = length_of(key);
      lower = probability[low_labels(key, n - 1)];
    }
    probability[key] = (c + h.types * lower) / (h.total + h.types);
  }
  Model model;
  for (const std::uint64_t key : keys) {
    if (length_of(key) >= 3 && counts[key] < options.min_count) continue;
    model.keys_.push_back(key);
  }
  std::sort(model.keys_.begin(), model.keys_.end());
  std::vector<std::uint64_t> kept_contexts;
  for (const std::uint64_t key : model.keys_) {
    const std::uint64_t history = key >> 8;
    if (history != 0 && (kept_contexts.empty() || kept_contexts.back() != history)) {
      kept_contexts.push_back(history);
    }
  }
  std::sort(kept_contexts.begin(), kept_contexts.end());
  kept_contexts.erase(std::unique(kept_contexts.begin(), kept_contexts.end()), kept_contexts.end());
  model.costs_.reserve(model.keys_.size());
  for (const std::uint64_t key : model.keys_) {
    model.costs_.push_back(quantized(-std::log(probability[key])));
  }
  for (const std::uint64_t history : kept_contexts) {
    const Context& h = contexts[history];
    model.contexts_.push_back(history);
    model.backoffs_.push_back(quantized(-std::log(h.types / (h.total + h.types))));
  }
  return model;
}

float Model::cost(History history, std::uint8_t label) const {
  // Typing a word respells its first letters on every key: the same
  // lookups, kept per thread in a small table in front of the model.
  struct Cached {
    const Model* model = nullptr;
    std::uint64_t key = 0;
    float cost = 0;
  };
  thread_local std::array<Cached, 4096> cache;
  const std::uint64_t whole = std::uint64_t{history} << 8 | label;
  Cached& slot = cache[(whole * 0x9E3779B97F4A7C15ull) >> 52];
  if (slot.model == this && slot.key == whole) return slot.cost;
  float total = 0;
  const int have = length_of(history);
  float found = kUnseen;
  for (int k = std::min(have, kOrder - 1); k >= 0; --k) {
    const std::uint64_t context = low_labels(history, k);
    // Every kept n-gram's context is kept: an unknown context has none.
    const std::uint16_t* backoff = nullptr;
    if (k > 0) {
      backoff = find(contexts_, backoffs_, context);
      if (!backoff) continue;
    }
    if (const std::uint16_t* c = find(keys_, costs_, context << 8 | label)) {
      found = static_cast<float>(*c / kScale);
      break;
    }
    if (backoff) total += static_cast<float>(*backoff / kScale);
  }
  slot = Cached{this, whole, total + found};
  return slot.cost;
}

// Stored: the marker, the version, the order, the counts of n-grams and
// contexts (4 bytes each), then the n-gram keys (kKeyBytes), their costs
// (2), the context keys (kKeyBytes) and their costs (2), all little-endian.
std::string Model::bytes() const {
  std::string out(kMagic);
  put(out, kVersion, 4);
  put(out, kOrder, 4);
  put(out, keys_.size(), 4);
  put(out, contexts_.size(), 4);
  for (const std::uint64_t k : keys_) put(out, k, kKeyBytes);
  for (const std::uint16_t c : costs_) put(out, c, 2);
  for (const std::uint64_t k : contexts_) put(out, k, kKeyBytes);
  for (const std::uint16_t c : backoffs_) put(out, c, 2);
  return out;
}

Result<Model> Model::from_bytes(std::string_view bytes) {
  const auto damaged = [] { return fail(ErrorCode::Database, "the spelling model is damaged"); };
  constexpr std::size_t kHeader = kMagic.size() + 16;
  if (bytes.size() < kHeader || bytes.substr(0, kMagic.size()) != kMagic) return damaged();
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + kMagic.size();
  if (get(p, 4) != kVersion || get(p + 4, 4) != kOrder) {
    return fail(ErrorCode::Unsupported, "the spelling model is of another version");
  }
  const std::uint64_t ngrams = get(p + 8, 4);
  const std::uint64_t contexts = get(p + 12, 4);
  constexpr std::uint64_t kEntry = kKeyBytes + 2;
  if (bytes.size() - kHeader != ngrams * kEntry + contexts * kEntry) return damaged();
  p += 16;
  Model model;
  model.keys_.resize(ngrams);
  model.costs_.resize(ngrams);
  model.contexts_.resize(contexts);
  model.backoffs_.resize(contexts);
  for (std::uint64_t i = 0; i < ngrams; ++i) model.keys_[i] = get(p + kKeyBytes * i, kKeyBytes);
  p += kKeyBytes * ngrams;
  for (std::uint64_t i = 0; i < ngrams; ++i) {
    model.costs_[i] = static_cast<std::uint16_t>(get(p + 2 * i, 2));
  }
  p += 2 * ngrams;
  for (std::uint64_t i = 0; i < contexts; ++i)
    model.contexts_[i] = get(p + kKeyBytes * i, kKeyBytes);
  p += kKeyBytes * contexts;
  for (std::uint64_t i = 0; i < contexts; ++i) {
    model.backoffs_[i] = static_cast<std::uint16_t>(get(p + 2 * i, 2));
  }
  // Lookups are binary searches: the keys must be strictly ascending.
  const auto ascending = [](const std::vector<std::uint64_t>& keys) {
    return std::adjacent_find(keys.begin(), keys.end(), std::greater_equal<>{}) == keys.end();
  };
  if (!ascending(model.keys_) || !ascending(model.contexts_)) return damaged();
  return model;
}

}  // namespace varnel::spelling
