// Any bytes through the text tools. The first byte chooses the tool (and, for
// key replay, the typing options); the rest is its text. Every tool answers;
// valid UTF-8 in gives valid UTF-8 out, and each answer keeps its promise.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/utf8.hpp"
#include "engine/phonetic.hpp"
#include "engine/tools/clean.hpp"
#include "engine/tools/emoji.hpp"
#include "engine/tools/numbers.hpp"
#include "engine/tools/type_keys.hpp"
#include "engine/tools/typing_guide.hpp"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// An empty answer means the text was not taken as an amount; only answers are checked.
void fuzz_taka(std::string_view text) {
  const auto amount = varnel::taka(text);
  if (!amount) return;
  check(varnel::utf8::valid(amount->first) && varnel::utf8::valid(amount->second));
  check(amount->first.ends_with(" মাত্র"));
  check(amount->second.starts_with("\u09F3 "));
}

// The output must begin with the text's digits as bn_digits writes them, and is required to be
// valid UTF-8 only when the input was.
void fuzz_numbers(std::string_view text, bool valid) {
  const std::string out = varnel::numbers(text);
  check(out.starts_with(varnel::bn_digits(text)));
  if (valid) check(varnel::utf8::valid(out));
}

void fuzz_clean(std::string_view text) {
  const std::string out = varnel::clean(text);
  check(varnel::utf8::valid(out));
  check(out.size() <= 3 * text.size());  // at most one U+FFFD per byte
  check(out.empty() || (out.front() != ' ' && out.back() != ' '));
}

void fuzz_how_to_type(std::string_view text) {
  const auto keys = varnel::how_to_type(text);
  if (!keys) return;
  check(!keys->empty());
  // Every key must be printable ASCII other than space, codes 33 to 126.
  for (char c : *keys) check(c > 32 && c < 127);
}

void fuzz_by_name(std::string_view text) {
  const auto emoji = varnel::by_name(text);
  if (!emoji) return;
  check(!emoji->empty() && varnel::utf8::valid(*emoji));
  // A name that finds an emoji is never empty and at most 30 bytes long.
  check(!text.empty() && text.size() <= 30);
}

void fuzz_type_keys(std::string_view text, std::uint8_t bits) {
  // The low three bits set the three typing options in their order, e.g. bits 7 turns all three on
  // and bits 2 only the second.
  const varnel::PhoneticOptions options{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
  check(varnel::utf8::valid(varnel::type_keys(text, options)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // An empty input has no byte to choose the tool.
  if (size == 0) return 0;
  const std::uint8_t choice = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  // Validity is worked out once here; only the numbers tool uses it.
  const bool valid = varnel::utf8::valid(text);
  // Choices 0 to 4 pick a tool and 5 key replay, whose options come from the quotient: e.g. choice
  // 47 gives 47 % 6 = 5 and 47 / 6 = 7.
  switch (choice % 6) {
    case 0:
      fuzz_taka(text);
      break;
    case 1:
      fuzz_numbers(text, valid);
      break;
    case 2:
      fuzz_clean(text);
      break;
    case 3:
      fuzz_how_to_type(text);
      break;
    case 4:
      fuzz_by_name(text);
      break;
    default:
      fuzz_type_keys(text, static_cast<std::uint8_t>(choice / 6));
      break;
  }
  return 0;
}
