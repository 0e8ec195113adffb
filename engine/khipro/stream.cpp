#include "engine/khipro/stream.hpp"

#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "common/utf8.hpp"

namespace varnel::khipro {
namespace {

// An entry budget no run uses up: steps that run before the end of the keys
// are run with it and then held to the budget of the keys seen.
constexpr std::size_t kUnbounded = std::numeric_limits<std::size_t>::max() / 4;

// Steps between checkpoints, so that the journal that can take them back
// stays small.
constexpr std::size_t kStepsPerCheckpoint = 1 << 14;

}  // namespace

ConvertStream::ConvertStream(const InputMethod& im, std::size_t margin, std::size_t batch,
                             std::size_t held_in_memory)
    : im_(im), margin_(margin), batch_(std::max<std::size_t>(batch, 1)), aside_(held_in_memory) {}

ConvertStream::~ConvertStream() { reset(); }

void ConvertStream::feed(std::string_view bytes) {
  const std::string_view whole = pieces_.next(bytes);
  if (!over_) {
    const auto* s = reinterpret_cast<const std::uint8_t*>(whole.data());
    const auto n = static_cast<std::int32_t>(whole.size());
    for (std::int32_t i = 0; i < n;) {
      UChar32 c;
      U8_NEXT_OR_FFFD(s, i, n, c);
      keys_.push_back(static_cast<char32_t>(c));
    }
  }
  advance(false);
}

bool ConvertStream::finish(const Sink& sink) {
  if (!over_) keys_ += utf8::decode(pieces_.held());
  pieces_.clear();
  advance(true);
  const bool ok = !aside_.failed() && aside_
                                          .read_back([&sink](std::string_view block) {
                                            sink(block);
                                            return success();
                                          })
                                          .ok();
  sink(aside_.in_memory());
  if (run_) sink(utf8::encode(run_->buf));
  reset();
  return ok;
}

void ConvertStream::advance(bool at_end) {
  if (over_) return;
  const std::size_t n = keys_base_ + keys_.size();
  const std::size_t limit = InputMethod::step_limit(n);
  const std::size_t budget = limit * kEntersPerStep;
  if (!run_) {
    const std::size_t enters = at_end ? budget : kUnbounded;
    run_.emplace(im_, enters);
    run_->enter("init");
    const std::size_t entries = enters - run_->enters_left();
    if (!at_end && entries > budget) {
      run_.reset();  // waits for more keys
      return;
    }
    made_ = entries;
    over_ = run_->halted();
  }
  Run& run = *run_;
  const std::size_t longest = im_.longest_rule();
  // A step runs early when it has a whole rule's keys after it.
  const auto may_step = [&] {
    return !over_ && pos_ < n && steps_ < limit && (at_end || n - pos_ >= longest);
  };
  while (may_step()) {
    const Run::Between start = run.between();
    const std::size_t start_pos = pos_, start_steps = steps_, start_made = made_;
    const std::size_t enters = at_end ? budget - made_ : kUnbounded;
    run.restore(start, enters);
    since_.clear();
    run.journal = &since_;
    run.reached_start = false;
    std::size_t done = 0;
    bool reached_start = false, too_many_entries = false;
    while (done < kStepsPerCheckpoint && may_step()) {
      std::size_t at = pos_ - keys_base_;
      const bool stepped = im_.step(run, keys_, at);
      if (aside_chars_ > 0 && run.reached_start) {
        reached_start = true;
        break;
      }
      const std::size_t entries = start_made + (enters - run.enters_left());
      if (!at_end && entries > budget) {
        too_many_entries = true;
        break;
      }
      if (!stepped) {
        over_ = true;  // no such state: the run is over
        break;
      }
      pos_ = keys_base_ + at;
      ++steps_;
      ++done;
      made_ = entries;
      over_ = run.halted();
    }
    if (reached_start || too_many_entries) {
      run.undo(since_);
      run.restore(start, enters);
      pos_ = start_pos;
      steps_ = start_steps;
      made_ = start_made;
      run.journal = nullptr;
      if (reached_start) {
        // The run needs the text set aside: it goes back, and the steps run
        // again over the whole text.
        put_back();
        continue;
      }
      // The last step needs more entries than the keys seen allow: the steps
      // before it run again, and it waits for more keys.
      for (std::size_t k = 0; k < done; ++k) {
        std::size_t at = pos_ - keys_base_;
        im_.step(run, keys_, at);
        pos_ = keys_base_ + at;
        ++steps_;
      }
      made_ = start_made + (enters - run.enters_left());
      set_aside();
      break;
    }
    run.journal = nullptr;
    since_.clear();
    set_aside();
  }
  // Keys before the position are done with.
  const std::size_t used = over_ ? keys_.size() : pos_ - keys_base_;
  if (used >= (1 << 16) || used == keys_.size()) {
    keys_.erase(0, used);
    keys_base_ += used;
  }
}

void ConvertStream::set_aside() {
  if (!may_set_aside_ || !run_) return;
  Run& run = *run_;
  std::size_t low = run.cursor;
  for (const auto& [name, at] : run.marks) low = std::min(low, at);
  if (low < margin_ + batch_) return;
  const std::size_t count = low - margin_;
  std::string text;
  for (std::size_t i = 0; i < count; ++i) utf8::append(text, run.buf[i]);
  run.buf.erase(0, count);
  run.cursor -= count;
  for (auto& [name, at] : run.marks) at -= count;
  aside_chars_ += count;
  aside_.append(text);
}

void ConvertStream::put_back() {
  std::string text;
  if (!aside_.failed()) {
    static_cast<void>(aside_.read_back([&text](std::string_view block) {
      text += block;
      return success();
    }));  // a failure stays in failed()
  }
  text += aside_.in_memory();
  aside_.clear();
  const std::u32string chars = utf8::decode(text);
  Run& run = *run_;
  run.buf.insert(0, chars);
  run.cursor += chars.size();
  for (auto& [name, at] : run.marks) at += chars.size();
  aside_chars_ = 0;
  may_set_aside_ = false;
}

void ConvertStream::reset() {
  pieces_.clear();
  keys_.clear();
  keys_base_ = pos_ = steps_ = made_ = 0;
  run_.reset();
  over_ = false;
  since_.clear();
  aside_.reset();
  aside_chars_ = 0;
  may_set_aside_ = true;
}

}  // namespace varnel::khipro
