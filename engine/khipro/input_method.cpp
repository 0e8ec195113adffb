/*
 * Turns an s-expression input-method description, read by read_sx, into named rule maps and named
 * states. act and cond translate each form into Act and Cond values, dropping forms they do not
 * recognise instead of failing. After parsing, build_index buckets each map's rules by first key,
 * and best_rule uses those buckets to pick the longest rule that matches the pending keys under a
 * state's branches.
 */
#include "engine/khipro/input_method.hpp"

#include <algorithm>
#include <span>

#include "common/utf8.hpp"

namespace varnel::khipro {

// Declaring a destructor suppresses the implicit move operations, so they are defaulted here
// explicitly.
Cond::Cond() = default;
Cond::Cond(Cond&&) noexcept = default;
Cond& Cond::operator=(Cond&&) noexcept = default;

// A folded chain of a thousand operands is a thousand levels deep; take it
// apart level by level instead of letting each level destroy the next.
Cond::~Cond() {
  // pending holds children already detached from their parents. Each Cond popped from it has its
  // own children moved out before it is destroyed, so its destructor finds nothing to descend
  // into.
  std::vector<std::unique_ptr<Cond>> pending;
  const auto take_children = [&pending](Cond& c) {
    const auto take = [&pending](auto& pair) {
      if (pair.a) pending.push_back(std::move(pair.a));
      if (pair.b) pending.push_back(std::move(pair.b));
    };
    if (auto* x = std::get_if<And>(&c.v)) take(*x);
    if (auto* x = std::get_if<Or>(&c.v)) take(*x);
  };
  take_children(*this);
  while (!pending.empty()) {
    std::unique_ptr<Cond> c = std::move(pending.back());
    pending.pop_back();
    take_children(*c);
  }
}

namespace {

// The text of a Str or Sym; nothing for a list.
const std::string* text_of(const Sx& x) {
  if (const auto* s = x.str()) return &s->text;
  if (const auto* s = x.sym()) return &s->text;
  return nullptr;
}

std::vector<Act> acts_of(std::span<const Sx> items) {
  std::vector<Act> out;
  for (const Sx& item : items) {
    // Items that act does not recognise are dropped, and the remaining actions keep their order.
    if (auto a = act(item)) out.push_back(std::move(*a));
  }
  return out;
}

// The items of a non-empty list headed by an atom, with that atom; null otherwise.
const std::vector<Sx>* headed_list(const Sx& x, const std::string** head) {
  const auto* seq = x.seq();
  if (seq == nullptr || seq->items.empty()) return nullptr;
  const auto* sym = seq->items.front().sym();
  if (sym == nullptr) return nullptr;
  *head = &sym->text;
  return &seq->items;
}

}  // namespace

std::optional<std::int32_t> num(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    i = 1;
  }
  // A bare sign or empty text has no digits and is not a number.
  if (i == text.size()) return std::nullopt;
  // The negative side allows one more, so "-2147483648" parses while "2147483648" is refused.
  // Checking after every digit keeps value well inside int64.
  const std::int64_t limit = negative ? std::int64_t{1} << 31 : (std::int64_t{1} << 31) - 1;
  std::int64_t value = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > limit) return std::nullopt;
  }
  return static_cast<std::int32_t>(negative ? -value : value);
}

std::optional<std::int32_t> rel(std::string_view text) {
  if (text == "@-") return -1;
  if (text == "@+") return 1;
  if (text.empty() || text[0] != '@') return std::nullopt;
  // Beyond the two short forms, "@-3" gives -3 and "@7" gives 7, while a lone "@" gives nothing.
  return num(text.substr(1));
}

std::optional<Act> act(const Sx& x) {
  if (const auto* s = x.str()) return Act{Act::Insert{utf8::decode(s->text)}};
  const std::string* keyword = nullptr;
  const auto* items = headed_list(x, &keyword);
  if (items == nullptr) return std::nullopt;
  const std::string& k = *keyword;
  if (k == "undo") return Act{Act::Undo{}};
  if (k == "cond") {
    Act::Cases cases;
    for (const Sx& branch : std::span(*items).subspan(1)) {
      const auto* seq = branch.seq();
      // Each branch is a list whose first item is the condition and whose rest are its actions; a
      // non-list or empty branch is skipped.
      if (seq == nullptr || seq->items.empty()) continue;
      cases.branches.push_back(
          Case{cond(seq->items.front()), acts_of(std::span(seq->items).subspan(1))});
    }
    return Act{std::move(cases)};
  }
  // Every remaining keyword needs a second item that is a string or symbol.
  const std::string* arg = items->size() > 1 ? text_of((*items)[1]) : nullptr;
  if (arg == nullptr) return std::nullopt;
  if (k == "insert") return Act{Act::Insert{utf8::decode(*arg)}};
  if (k == "delete") {
    if (const auto offset = rel(*arg)) {
      // Delete only goes backward: "@-2" becomes Delete{2}, while "@+", "@0" or "@3" make the
      // whole act fail. Negating in int64 lets -2147483648 become 2147483648.
      if (*offset >= 0) return std::nullopt;
      return Act{Act::Delete{static_cast<std::uint32_t>(-static_cast<std::int64_t>(*offset))}};
    }
    return Act{Act::DeleteTo{*arg}};
  }
  if (k == "move") {
    if (*arg == "@>") return Act{Act::MoveEnd{}};
    if (*arg == "@<") return Act{Act::Move{kMoveToStart}};
    if (const auto offset = rel(*arg)) return Act{Act::Move{*offset}};
    return Act{Act::MoveTo{*arg}};
  }
  if (k == "mark") return Act{Act::Mark{*arg}};
  if (k == "shift") return Act{Act::Shift{*arg}};
  if (k == "set") {
    const std::string* value = items->size() > 2 ? text_of((*items)[2]) : nullptr;
    if (value == nullptr) return std::nullopt;
    return Act{Act::Set{*arg, *value}};
  }
  return std::nullopt;
}

Cond cond(const Sx& x) {
  const auto* seq = x.seq();
  // Anything other than a list with a one-character operator and at least one operand becomes a
  // default-constructed Cond.
  if (seq == nullptr || seq->items.size() < 2) return Cond{};
  const auto* op = seq->items.front().sym();
  if (op == nullptr || op->text.size() != 1) return Cond{};
  const auto& items = seq->items;
  switch (op->text[0]) {
    case '=':
    case '>': {
      if (items.size() != 3) return Cond{};
      const auto* name = items[1].sym();
      const auto* n = items[2].sym();
      if (name == nullptr || n == nullptr) return Cond{};
      // A count that is not a valid number reads as 0.
      const std::int32_t value = num(n->text).value_or(0);
      if (op->text[0] == '=') return Cond{Cond::Eq{name->text, value}};
      return Cond{Cond::Gt{name->text, value}};
    }
    case '&':
    case '|': {
      if (items.size() < 3) return Cond{};
      // Operands fold to the left, so (& a b c) becomes And(And(a, b), c); this is why long chains
      // nest deeply.
      Cond folded = cond(items[1]);
      for (std::size_t i = 2; i < items.size(); ++i) {
        auto a = std::make_unique<Cond>(std::move(folded));
        auto b = std::make_unique<Cond>(cond(items[i]));
        if (op->text[0] == '&') {
          folded = Cond{Cond::And{std::move(a), std::move(b)}};
        } else {
          folded = Cond{Cond::Or{std::move(a), std::move(b)}};
        }
      }
      return folded;
    }
    default:
      return Cond{};
  }
}

InputMethod InputMethod::parse(std::string_view text) {
  InputMethod im;
  for (const Sx& item : read_sx(text)) {
    const std::string* head = nullptr;
    const auto* forms = headed_list(item, &head);
    // Only top-level lists headed by map or state are used; everything else is ignored.
    if (forms == nullptr || (*head != "map" && *head != "state")) continue;
    const bool is_map = *head == "map";
    for (const Sx& entry : std::span(*forms).subspan(1)) {
      const std::string* name = nullptr;
      const auto* parts = headed_list(entry, &name);
      if (parts == nullptr) continue;
      const auto rest = std::span(*parts).subspan(1);
      if (is_map) {
        // operator[] makes a second map block with the same name append to the rules of the first.
        std::vector<Rule>& rules = im.maps_[*name];
        for (const Sx& candidate : rest) {
          const auto* seq = candidate.seq();
          if (seq == nullptr || seq->items.empty()) continue;
          const auto* keys = seq->items.front().str();
          // Rules without a non-empty string of keys are dropped, which lets build_index rely on
          // keys.front().
          if (keys == nullptr || keys->text.empty()) continue;
          rules.push_back(
              Rule{utf8::decode(keys->text), acts_of(std::span(seq->items).subspan(1))});
        }
      } else {
        State state;
        for (const Sx& element : rest) {
          const std::string* map = nullptr;
          const auto* body = headed_list(element, &map);
          if (body == nullptr) continue;
          std::vector<Act> acts = acts_of(std::span(*body).subspan(1));
          // The list headed t gives the state's entry actions, with a later one replacing an
          // earlier one. Any other head is a branch naming a map, and branches keep their order.
          if (*map == "t") {
            state.entry = std::move(acts);
          } else {
            state.branches.push_back(Branch{*map, std::move(acts)});
          }
        }
        // A state defined twice keeps only its last definition.
        im.states_.insert_or_assign(*name, std::move(state));
      }
    }
  }
  im.build_index();
  return im;
}

void InputMethod::build_index() {
  for (const auto& [name, rules] : maps_) {
    MapIndex& index = index_[name];
    // The index points into maps_, so maps_ must not change once the index is built.
    index.rules = &rules;
    for (std::size_t i = 0; i < rules.size(); ++i) {
      const std::u32string& keys = rules[i].keys;
      index.by_first_key[keys.front()].push_back(static_cast<std::uint32_t>(i));
      key_chars_.insert(keys.begin(), keys.end());
      // key_chars_ and longest_rule_ cover every rule of every map, not only the maps a state
      // uses.
      longest_rule_ = std::max(longest_rule_, keys.size());
    }
  }
}

std::optional<InputMethod::Match> InputMethod::best_rule(const State& state,
                                                         std::u32string_view rest) const {
  if (rest.empty()) return std::nullopt;
  std::optional<Match> best;
  std::size_t best_length = 0;
  for (const Branch& branch : state.branches) {
    const auto map = index_.find(branch.map);
    // A branch naming a map that was never defined contributes nothing.
    if (map == index_.end()) continue;
    const auto bucket = map->second.by_first_key.find(rest.front());
    if (bucket == map->second.by_first_key.end()) continue;
    const std::vector<Rule>& rules = *map->second.rules;
    for (const std::uint32_t i : bucket->second) {
      const std::u32string& keys = rules[i].keys;
      // The <= test keeps the first rule found among equal lengths, so earlier branches and
      // earlier rules win ties. For example, with rules "k" and "kh" and rest "kha", "kh" is
      // chosen.
      if (keys.size() <= best_length || keys.size() > rest.size()) continue;
      if (rest.compare(0, keys.size(), keys) != 0) continue;
      best = Match{&rules[i], &branch};
      best_length = keys.size();
    }
  }
  return best;
}

}  // namespace varnel::khipro
