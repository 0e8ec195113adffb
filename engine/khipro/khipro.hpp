// The rule-based input engine: types through a Khipro-style definition key by
// key, with the same key result as the phonetic and fixed-layout engines.
#pragma once

#include <memory>
#include <string>

#include "common/key_result.hpp"
#include "engine/khipro/input_method.hpp"

namespace varnel {

class Khipro {
 public:
  // The definition may be shared by several engines; it is only read.
  explicit Khipro(std::shared_ptr<const khipro::InputMethod> im) : im_(std::move(im)) {}

  // A printable ASCII key (other than space) that some rule uses joins the
  // word: the whole word is converted again and the change reported. Any
  // other key ends the word and is left to the caller.
  KeyResult key(char32_t c);
  void reset();

  const std::u32string& input() const { return input_; }
  const std::u32string& output() const { return output_; }

 private:
  std::u32string input_;   // keys typed since the word began
  std::u32string output_;  // their conversion, as last reported
  std::shared_ptr<const khipro::InputMethod> im_;
};

}  // namespace varnel
