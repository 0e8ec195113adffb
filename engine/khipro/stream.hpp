// InputMethod::convert for a key text that arrives in pieces, with memory
// that does not grow with the text for definitions that edit near the cursor.
//
// A step with a whole rule's keys after it does the same whatever keys
// follow, so steps run as the keys come. The step and entry bounds of a run
// grow with the length of the text, which is only known at its end: a step
// runs early only when it stays within the bounds of the keys seen so far
// (the whole text has at least as many), else it waits for more keys. The
// start of the composed text that lies well before the cursor and every mark
// is set aside (in memory up to a bound, then in a temporary file); should an
// action later reach the start of what is left, the steps since the last
// checkpoint are taken back, the set-aside text is put back, and the run goes
// on over the whole text. The result is always the one-shot conversion.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/spill_buffer.hpp"
#include "common/utf8.hpp"
#include "engine/khipro/input_method.hpp"
#include "engine/khipro/run.hpp"

namespace varnel::khipro {

class ConvertStream {
 public:
  using Sink = std::function<void(std::string_view)>;

  // `im` must outlive the stream. `margin` characters before the cursor and
  // the marks stay in the run; text is set aside `batch` characters at a
  // time; `held_in_memory` bytes of it are kept in memory.
  explicit ConvertStream(const InputMethod& im, std::size_t margin = 4096,
                         std::size_t batch = 1 << 16, std::size_t held_in_memory = 1 << 20);
  ~ConvertStream();
  ConvertStream(const ConvertStream&) = delete;
  ConvertStream& operator=(const ConvertStream&) = delete;

  // The next UTF-8 bytes of the keys, cut anywhere.
  void feed(std::string_view bytes);
  // The end of the keys: hands the conversion (UTF-8) to `sink`; the stream
  // is then ready for a new text. False when set-aside text could not be
  // kept in or read back from its temporary file.
  bool finish(const Sink& sink);

 private:
  void advance(bool at_end);
  void set_aside();
  void put_back();
  void reset();

  const InputMethod& im_;
  std::size_t margin_, batch_;
  utf8::Pieces pieces_;
  std::u32string keys_;  // the keys from keys_base_ on
  std::size_t keys_base_ = 0;
  std::size_t pos_ = 0;     // keys consumed
  std::size_t steps_ = 0;   // steps made
  std::size_t made_ = 0;    // entries made
  std::optional<Run> run_;  // none until the initial entry is made
  bool over_ = false;       // the run has ended; no key changes it any more
  std::vector<Run::Change> since_;
  SpillBuffer aside_;            // set-aside text (UTF-8)
  std::size_t aside_chars_ = 0;  // characters set aside in all
  bool may_set_aside_ = true;
};

}  // namespace varnel::khipro
