// The rule-based input engine: types through a Khipro-style definition key by
// key, with the same key result as the phonetic and fixed-layout engines.
//
// A key costs the same however long the word is: the engine keeps one run of
// the definition and a checkpoint of it after the last step that no later key
// can change (a step with at least InputMethod::longest_rule() keys after
// it). A key takes the run back to that checkpoint, undoing the changes it
// journalled, and runs on; the result is always the one-shot conversion of
// input().
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/key_result.hpp"
#include "engine/khipro/input_method.hpp"
#include "engine/khipro/run.hpp"

namespace varnel {

class Khipro {
 public:
  // The definition may be shared by several engines; it is only read.
  explicit Khipro(std::shared_ptr<const khipro::InputMethod> im) : im_(std::move(im)) {}
  Khipro(Khipro&&) = default;
  Khipro& operator=(Khipro&&) = delete;

  // A printable ASCII key (other than space) that some rule uses joins the
  // word and the change of its conversion is reported. Any other key ends the
  // word and is left to the caller.
  KeyResult key(char32_t c);
  void reset();

  const std::u32string& input() const { return input_; }
  const std::u32string& output() const { return output_; }

 private:
  // The run between two steps that no later key changes.
  struct Checkpoint {
    khipro::Run::Between between;
    std::size_t pos = 0;          // keys consumed
    std::size_t steps = 0;        // steps made
    std::size_t enters_made = 0;  // entries made
  };

  // Runs the steps the keys allow from the checkpoint on.
  void run_on();

  std::u32string input_;   // keys typed since the word began
  std::u32string output_;  // their conversion, as last reported
  std::shared_ptr<const khipro::InputMethod> im_;
  std::optional<khipro::Run> run_;          // the live run; none before the first key
  std::optional<Checkpoint> checkpoint_;    // none until a step is final
  std::vector<khipro::Run::Change> since_;  // changes of buf since the checkpoint
};

}  // namespace varnel
