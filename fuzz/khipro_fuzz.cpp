// Any bytes as a rule-based input method definition: the reader takes
// anything, and every conversion with it ends, whatever the definition does.
// Keys come from fixed texts and from the definition's own rules, and are
// also typed one by one through the engine, whose edits must rebuild the
// conversion of the word exactly.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/utf8.hpp"
#include "engine/khipro/input_method.hpp"
#include "engine/khipro/khipro.hpp"

namespace {

void type(varnel::Khipro& engine, const varnel::khipro::InputMethod& im, std::u32string_view keys) {
  engine.reset();
  std::u32string composition;
  for (const char32_t c : keys) {
    const varnel::KeyResult r = engine.key(c);
    if (!r) {
      if (!engine.input().empty() || !engine.output().empty()) __builtin_trap();
      composition.clear();
      continue;
    }
    if (r->erase > composition.size()) __builtin_trap();
    composition.resize(composition.size() - r->erase);
    if (!varnel::utf8::valid(r->text)) __builtin_trap();
    composition += varnel::utf8::decode(r->text);
    if (composition != im.convert(std::u32string_view(engine.input()))) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto im =
      std::make_shared<const varnel::khipro::InputMethod>(varnel::khipro::InputMethod::parse(text));

  // A key text made of the definition's own key sequences, so rules match.
  std::u32string own;
  for (const auto& [name, rules] : im->maps()) {
    for (const auto& rule : rules) {
      if (own.size() > 24) break;
      own += rule.keys;
    }
  }
  // The engine keeps a checkpoint of its run once a step has a whole rule's
  // keys after it: long words of the definition's own keys reach it often.
  std::u32string long_own;
  for (int i = 0; i < 8; ++i) long_own += own;
  const std::u32string keys[] = {U"",           U"a", U"kha",    U"ami tomar", U"aaaaaaaaaaaa",
                                 U"?()\";@-x!", own,  own + own, long_own};
  varnel::Khipro engine(im);
  for (const auto& k : keys) {
    const std::string out = varnel::utf8::encode(im->convert(std::u32string_view(k)));
    if (!varnel::utf8::valid(out)) __builtin_trap();
    type(engine, *im, k);
  }
  return 0;
}
