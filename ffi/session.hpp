// The typing session: the state of one composition behind the C interface.
// Every operation answers with an Output: the text to commit now, the
// composition to show, and whether the key was consumed.
#pragma once

#include <cstddef>
#include <string>
#include <variant>
#include <vector>

#include "engine/phonetic.hpp"

namespace varnel {

struct Output {
  std::string commit;
  std::string preedit;
  bool handled = false;
};

// The engine that converts keys.
class Engine {
 public:
  Engine() = default;
  explicit Engine(Phonetic phonetic) : v_(std::move(phonetic)) {}

  KeyResult key(char32_t c);
  void reset();
  bool is_phonetic() const { return std::holds_alternative<Phonetic>(v_); }

 private:
  std::variant<Phonetic> v_;
};

class Session {
 public:
  Output key(char32_t c);
  Output backspace();
  Output accept();
  Output cancel();
  Output reset();
  Output move_selection(bool forward);
  Output pick(std::size_t index);

  // The texts of the candidate list, in order.
  std::vector<std::string> candidates() const;

  const std::u32string& text() const { return text_; }
  const std::u32string& keys() const { return keys_; }
  bool dari_pending() const { return dari_pending_; }
  std::size_t selected() const { return selected_; }

 private:
  std::string finish();
  std::string chosen() const;
  void learn(const std::string& word);
  void refresh_rows();
  void apply(const KeyEdit& edit);
  Engine new_engine() const;

  std::u32string text_;  // the composition
  std::u32string keys_;  // the keys the engine accepted into the word
  std::vector<std::string> candidates_;
  std::size_t selected_ = 0;
  Engine engine_;
  PhoneticOptions options_;
  bool private_ = false;
  bool dari_pending_ = false;  // the composition is a danda the full stop produced
};

}  // namespace varnel
