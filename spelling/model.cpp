#include "spelling/model.hpp"

#include <algorithm>
#include <array>
#include <atomic>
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
  std::vector<std::uint64_t> kept;
  for (const std::uint64_t key : keys) {
    if (length_of(key) >= 3 && counts[key] < options.min_count) continue;
    kept.push_back(key);
  }
  std::sort(kept.begin(), kept.end());
  std::vector<std::uint64_t> kept_contexts;
  for (const std::uint64_t key : kept) {
    const std::uint64_t history = key >> 8;
    if (history != 0 && (kept_contexts.empty() || kept_contexts.back() != history)) {
      kept_contexts.push_back(history);
    }
  }
  std::sort(kept_contexts.begin(), kept_contexts.end());
  kept_contexts.erase(std::unique(kept_contexts.begin(), kept_contexts.end()), kept_contexts.end());
  std::vector<std::uint16_t> costs;
  costs.reserve(kept.size());
  for (const std::uint64_t key : kept) costs.push_back(quantized(-std::log(probability[key])));
  std::vector<std::uint16_t> backoffs;
  for (const std::uint64_t history : kept_contexts) {
    const Context& h = contexts[history];
    backoffs.push_back(quantized(-std::log(h.types / (h.total + h.types))));
  }
  Model model;
  model.keys_ = std::move(kept);
  model.costs_ = std::move(costs);
  model.index_contexts(kept_contexts, backoffs);
  model.serial_ = next_serial();
  return model;
}

Model::Recent& Model::recent() {
  thread_local Recent recent;
  return recent;
}

std::uint64_t Model::next_serial() {
  static std::atomic<std::uint64_t> serial{0};
  return ++serial;
}

float Model::cost(History history, std::uint8_t label, Recent& recent) const {
  const std::uint64_t whole = std::uint64_t{history} << 8 | label;
  Recent::Entry& slot = recent.entries[(whole * 0x9E3779B97F4A7C15ull) >> 52];
  if (slot.model == serial_ && slot.key == whole) return slot.cost;
  float total = 0;
  const int have = length_of(history);
  float found = kUnseen;
  for (int k = std::min(have, kOrder - 1); k >= 0; --k) {
    const std::uint64_t context = low_labels(history, k);
    // Every kept n-gram's context is kept: an unknown context has none.
    const Context* c = k > 0 ? this->context(context) : &letters_;
    if (!c) continue;
    if (const int n = ngram(*c, context << 8 | label); n >= 0) {
      found = static_cast<float>(static_cast<std::uint16_t>(n) / kScale);
      break;
    }
    if (k > 0) total += static_cast<float>(c->backoff / kScale);
  }
  slot = Recent::Entry{serial_, whole, total + found};
  return slot.cost;
}

int Model::ngram(const Context& c, std::uint64_t key) const {
  const std::uint64_t* first = keys_.data() + c.first;
  const std::uint64_t* last = first + c.count;
  const std::uint64_t* it = std::lower_bound(first, last, key);
  return it != last && *it == key ? costs_[static_cast<std::size_t>(it - keys_.data())] : -1;
}

void Model::index_contexts(const std::vector<std::uint64_t>& keys,
                           const std::vector<std::uint16_t>& backoffs) {
  // At most two thirds full: a context is found in a probe or two.
  std::size_t size = 2;
  while (size * 2 < keys.size() * 3) size *= 2;
  contexts_.assign(size, Context{});
  mask_ = size - 1;
  shift_ = 64 - std::countr_zero(size);
  context_count_ = keys.size();
  for (std::size_t k = 0; k < keys.size(); ++k) {
    if (keys[k] == 0) continue;  // looked up by no history
    Context& c = contexts_[slot(keys[k])];
    c.key = keys[k];
    c.backoff = backoffs[k];
  }
  // The n-grams of a context follow one another (the context is their key
  // but the last label); those of a context not kept are never looked up.
  letters_ = Context{};
  for (std::size_t at = 0; at < keys_.size();) {
    const std::uint64_t context = keys_[at] >> 8;
    std::size_t end = at + 1;
    while (end < keys_.size() && keys_[end] >> 8 == context) ++end;
    Context& c = context == 0 ? letters_ : contexts_[slot(context)];
    if (c.key == context) {
      c.first = static_cast<std::uint32_t>(at);
      c.count = static_cast<std::uint16_t>(std::min<std::size_t>(end - at, 65535));
    }
    at = end;
  }
}

// Stored: the marker, the version, the order, the counts of n-grams and
// contexts (4 bytes each), then the n-gram keys (kKeyBytes), their costs
// (2), the context keys (kKeyBytes) and their costs (2), all little-endian.
std::string Model::bytes() const {
  std::vector<Context> kept;
  for (const Context& c : contexts_) {
    if (c.key != 0) kept.push_back(c);
  }
  std::sort(kept.begin(), kept.end(),
            [](const Context& a, const Context& b) { return a.key < b.key; });
  const std::vector<std::uint64_t>& keys = keys_;
  const std::vector<std::uint16_t>& costs = costs_;
  std::vector<std::uint64_t> contexts;
  std::vector<std::uint16_t> backoffs;
  for (const Context& c : kept) {
    contexts.push_back(c.key);
    backoffs.push_back(c.backoff);
  }
  std::string out(kMagic);
  put(out, kVersion, 4);
  put(out, kOrder, 4);
  put(out, keys.size(), 4);
  put(out, contexts.size(), 4);
  for (const std::uint64_t k : keys) put(out, k, kKeyBytes);
  for (const std::uint16_t c : costs) put(out, c, 2);
  for (const std::uint64_t k : contexts) put(out, k, kKeyBytes);
  for (const std::uint16_t c : backoffs) put(out, c, 2);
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
  std::vector<std::uint64_t> keys(ngrams);
  std::vector<std::uint16_t> costs(ngrams);
  std::vector<std::uint64_t> context_keys(contexts);
  std::vector<std::uint16_t> backoffs(contexts);
  for (std::uint64_t i = 0; i < ngrams; ++i) keys[i] = get(p + kKeyBytes * i, kKeyBytes);
  p += kKeyBytes * ngrams;
  for (std::uint64_t i = 0; i < ngrams; ++i)
    costs[i] = static_cast<std::uint16_t>(get(p + 2 * i, 2));
  p += 2 * ngrams;
  for (std::uint64_t i = 0; i < contexts; ++i) context_keys[i] = get(p + kKeyBytes * i, kKeyBytes);
  p += kKeyBytes * contexts;
  for (std::uint64_t i = 0; i < contexts; ++i) {
    backoffs[i] = static_cast<std::uint16_t>(get(p + 2 * i, 2));
  }
  // Stored strictly ascending: a key is stored once.
  const auto ascending = [](const std::vector<std::uint64_t>& keys) {
    return std::adjacent_find(keys.begin(), keys.end(), std::greater_equal<>{}) == keys.end();
  };
  if (!ascending(keys) || !ascending(context_keys)) return damaged();
  Model model;
  model.keys_ = std::move(keys);
  model.costs_ = std::move(costs);
  model.index_contexts(context_keys, backoffs);
  model.serial_ = next_serial();
  return model;
}

}  // namespace varnel::spelling
