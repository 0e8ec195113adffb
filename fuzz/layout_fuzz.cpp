// Any bytes as a layout document: the loader answers with a layout or a
// message, never a crash. A layout that loads is typed through at every key
// and level, twice, so that each key also follows every other.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/utf8.hpp"
#include "engine/fixed/fixed.hpp"
#include "engine/fixed/layout.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto layout = varnel::Layout::from_json(text);
  if (!layout.ok()) {
    if (layout.error().empty()) __builtin_trap();
    return 0;
  }
  if (layout->keys.size() > varnel::layout_key_characters.size()) __builtin_trap();
  varnel::Fixed fixed(std::move(layout).value());
  std::size_t composition = 0;  // characters shown so far
  for (int round = 0; round < 2; ++round) {
    for (const char key : varnel::layout_key_characters) {
      for (const int level : {0, 1, 2, 3}) {
        const bool shift = level & 1;
        const bool altgr = level & 2;
        const auto result = fixed.key(static_cast<unsigned char>(key), shift, altgr);
        if (result.has_value() !=
            fixed.layout().lookup(static_cast<unsigned char>(key), shift, altgr).has_value()) {
          __builtin_trap();
        }
        if (!result) {
          if (fixed.last()) __builtin_trap();
          composition = 0;
          continue;
        }
        // The engine never erases more than it has typed since the word began.
        if (result->erase > composition || !varnel::utf8::valid(result->text)) __builtin_trap();
        composition += varnel::utf8::length(result->text) - result->erase;
      }
    }
  }
  fixed.reset();
  if (fixed.last()) __builtin_trap();
  return 0;
}
