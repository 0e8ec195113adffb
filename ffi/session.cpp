/*
 * Keeps one word's composition as UTF-32 text, together with the keys the engine accepted into it.
 * Each key goes through the engine, and the edit it returns is applied: first an erase count, then
 * appended text. Every call answers with an Output. Backspace rebuilds the word by replaying the
 * remaining keys into a fresh engine. A full stop with the phonetic engine sets dari_pending_, and
 * the next key other than a full stop commits that composition before it is handled.
 */
#include "ffi/session.hpp"

#include "common/utf8.hpp"

namespace varnel {

namespace {

constexpr char32_t kDanda = 0x0964;

bool printable(char32_t c) { return c >= 0x20 && !(c >= 0x7F && c <= 0x9F); }

}  // namespace

KeyResult Engine::key(char32_t c) {
  return std::visit([c](auto& engine) { return engine.key(c); }, v_);
}

void Engine::reset() {
  std::visit([](auto& engine) { engine.reset(); }, v_);
}

Engine Session::new_engine() const { return Engine(Phonetic::with_options(options_)); }

std::vector<std::string> Session::candidates() const { return candidates_; }

std::string Session::finish() {
  std::string word = utf8::encode(text_);
  dari_pending_ = false;
  text_.clear();
  keys_.clear();
  candidates_.clear();
  selected_ = 0;
  engine_.reset();
  return word;
}

std::string Session::chosen() const {
  if (selected_ < candidates_.size()) return candidates_[selected_];
  return utf8::encode(text_);
}

void Session::learn(const std::string& /*word*/) {}

void Session::refresh_rows() {}

void Session::apply(const KeyEdit& edit) {
  // The erase count is clamped to the text's length. For example, an erase of 3 on a 2-character
  // text removes 2 and does not underflow.
  const std::size_t erase = edit.erase < text_.size() ? edit.erase : text_.size();
  text_.resize(text_.size() - erase);
  text_ += utf8::decode(edit.text);
}

Output Session::key(char32_t c) {
  std::string prefix;
  // While a danda is pending, any key but a full stop commits it as a prefix ahead of whatever
  // this key produces.
  if (dari_pending_ && c != U'.') {
    prefix = utf8::encode(text_);
    text_.clear();
    dari_pending_ = false;
  }
  std::string space_word;
  const bool has_space_word = c == U' ';
  // The space word is captured before the engine runs, because finish() clears the candidates and
  // the selection. It replaces the committed word only when the engine declines the space and the
  // word was not empty.
  if (has_space_word) space_word = chosen();

  const KeyResult result = engine_.key(c);
  // The engine declined the key, so the word ends. The output commits the prefix, the word, and
  // the key itself if it is printable. A control key leaves handled false, so it goes on to the
  // application.
  if (!result) {
    const std::string w = finish();
    const std::string& word = has_space_word && !w.empty() ? space_word : w;
    learn(word);
    Output out{prefix + word, {}, false};
    if (printable(c)) {
      utf8::append(out.commit, c);
      out.handled = true;
    }
    return out;
  }
  if (c != U'.' || !engine_.is_phonetic()) {
    apply(*result);
    keys_.push_back(c);
    refresh_rows();
    return Output{std::move(prefix), utf8::encode(text_), true};
  }
  // "." with the phonetic engine: a danda, or a full stop after a danda.
  candidates_.clear();
  // A full stop whose edit erases something commits only the edit's text. It drops the composition
  // and the pending state.
  if (result->erase > 0) {
    text_.clear();
    keys_.clear();
    dari_pending_ = false;
    engine_.reset();
    return Output{result->text, {}, true};
  }
  // Otherwise the current composition is committed, and the engine's text becomes the new
  // composition, marked as pending.
  Output out{utf8::encode(text_), result->text, true};
  text_ = utf8::decode(result->text);
  keys_.clear();
  dari_pending_ = true;
  return out;
}

Output Session::backspace() {
  if (dari_pending_) {
    text_.clear();
    dari_pending_ = false;
    engine_.reset();
    return Output{{}, {}, true};
  }
  if (keys_.empty()) return Output{{}, {}, false};
  // keys_ is cleared after the move so that the replay below starts from a known empty string.
  std::u32string keys = std::move(keys_);
  keys_.clear();
  text_.clear();
  // The engine gets no per-key undo, so a fresh engine replays every key but the last. A key the
  // engine declines during the replay is still recorded in keys_.
  engine_ = new_engine();
  keys.pop_back();
  for (char32_t k : keys) {
    if (const KeyResult r = engine_.key(k)) apply(*r);
    keys_.push_back(k);
  }
  refresh_rows();
  return Output{{}, utf8::encode(text_), true};
}

Output Session::accept() {
  // An empty or pending composition is committed as typed with handled false. Otherwise the
  // selected candidate, or the text, is committed.
  if (!text_.empty() && !dari_pending_) {
    std::string w = chosen();
    finish();
    learn(w);
    return Output{std::move(w), {}, true};
  }
  return Output{finish(), {}, false};
}

Output Session::cancel() {
  const bool had_text = !text_.empty();
  text_.clear();
  keys_.clear();
  candidates_.clear();
  dari_pending_ = false;
  engine_.reset();
  return Output{{}, {}, had_text};
}

Output Session::reset() { return Output{finish(), {}, false}; }

Output Session::move_selection(bool forward) {
  const std::size_t n = candidates_.size();
  if (n == 0) return Output{{}, {}, false};
  // The selection wraps in both directions. With n = 3 and selected_ = 0, moving backward gives (0
  // + 3 − 1) % 3 = 2.
  selected_ = forward ? (selected_ + 1) % n : (selected_ + n - 1) % n;
  return Output{{}, utf8::encode(text_), true};
}

Output Session::pick(std::size_t index) {
  // An out-of-range index leaves the word untouched.
  if (index >= candidates_.size()) return Output{{}, {}, false};
  std::string w = candidates_[index];
  finish();
  learn(w);
  // A picked candidate is committed with a trailing space.
  return Output{w + ' ', {}, true};
}

}  // namespace varnel
