#include "engine/khipro/khipro.hpp"

#include <algorithm>
#include <limits>

#include "common/utf8.hpp"

namespace varnel {

KeyResult Khipro::key(char32_t c) {
  if (c < 33 || c > 126 || im_ == nullptr || !im_->takes(c)) {
    reset();
    return std::nullopt;
  }
  input_.push_back(c);
  run_on();
  const std::u32string& text = run_->buf;

  // Both texts are the same before the lowest change made since the last key.
  const std::size_t from = std::min({run_->lowest_change, output_.size(), text.size()});
  const auto differ =
      std::mismatch(output_.begin() + static_cast<std::ptrdiff_t>(from), output_.end(),
                    text.begin() + static_cast<std::ptrdiff_t>(from), text.end());
  const auto shared = static_cast<std::size_t>(differ.first - output_.begin());
  KeyEdit edit{utf8::encode(std::u32string_view(text).substr(shared)), output_.size() - shared};
  output_.resize(shared);
  output_.append(text, shared);
  return edit;
}

void Khipro::run_on() {
  const std::size_t n = input_.size();
  const std::size_t limit = khipro::InputMethod::step_limit(n);
  const std::size_t budget = limit * khipro::kEntersPerStep;
  std::size_t pos = 0;
  std::size_t steps = 0;
  if (checkpoint_) {
    // Back to the checkpoint, with the entries this many keys allow.
    run_->journal = &since_;
    run_->lowest_change = std::numeric_limits<std::size_t>::max();
    run_->undo(since_);
    run_->restore(checkpoint_->between, budget - checkpoint_->enters_made);
    pos = checkpoint_->pos;
    steps = checkpoint_->steps;
  } else {
    // From the start: the initial entry depends on nothing but the budget.
    run_.reset();
    run_.emplace(*im_, budget);
    run_->lowest_change = 0;
    run_->enter("init");
    since_.clear();
    run_->journal = &since_;
    if (!run_->halted()) {
      checkpoint_ = Checkpoint{run_->between(), 0, 0, budget - run_->enters_left()};
    }
  }
  const std::size_t longest = im_->longest_rule();
  for (; pos < n && steps < limit && !run_->halted(); ++steps) {
    // A step with a whole rule's worth of keys after it is the same whatever
    // keys come next.
    const bool final = n - pos >= longest;
    if (!im_->step(*run_, input_, pos)) break;
    if (final && !run_->halted()) {
      checkpoint_ = Checkpoint{run_->between(), pos, steps + 1, budget - run_->enters_left()};
      since_.clear();
    }
  }
}

void Khipro::reset() {
  input_.clear();
  output_.clear();
  run_.reset();
  checkpoint_.reset();
  since_.clear();
}

}  // namespace varnel
