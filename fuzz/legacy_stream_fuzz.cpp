// The streaming conversion against whole-text conversion, every direction,
// fed in blocks as small as one byte and cut into pieces as small as the cuts
// allow, converted on one to three threads: the same bytes out, and the same
// failure.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "bijoy_fuzz_text.hpp"
#include "common/utf8.hpp"
#include "engine/legacy/bijoy.hpp"
#include "engine/legacy/bijoy_chunks.hpp"
#include "engine/legacy/cp1252.hpp"
#include "engine/legacy/proshika.hpp"
#include "engine/legacy/stream.hpp"
#include "engine/legacy/utf8_fast.hpp"
#include "proshika_fuzz_text.hpp"

namespace {

using varnel::legacy::ConvertStream;
using varnel::legacy::Encoding;
using varnel::legacy::StreamError;

const Encoding kFrom[] = {Encoding::Unicode,  Encoding::Bijoy, Encoding::Unicode,
                          Encoding::Proshika, Encoding::Bijoy, Encoding::Proshika};
const Encoding kTo[] = {Encoding::Bijoy,   Encoding::Unicode,  Encoding::Proshika,
                        Encoding::Unicode, Encoding::Proshika, Encoding::Bijoy};

// Whole-text conversion with no pieces at all.
std::string whole(const std::string& text, Encoding from, Encoding to) {
  std::string unicode = text;
  if (from == Encoding::Bijoy) unicode = varnel::bijoy::bijoy_to_unicode(text, text.size() + 1);
  if (from == Encoding::Proshika) unicode = varnel::proshika_to_unicode(text);
  if (to == Encoding::Bijoy) return varnel::bijoy::unicode_to_bijoy(unicode, unicode.size() + 1);
  if (to == Encoding::Proshika) return varnel::unicode_to_proshika(unicode);
  return unicode;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4 || size > 4096) return 0;
  const std::string_view raw(reinterpret_cast<const char*>(data), size);
  if (varnel::legacy::first_invalid(raw) != varnel::utf8::first_invalid(raw)) __builtin_trap();
  if (varnel::bijoy_bytes_to_unicode(raw) != varnel::bijoy_to_unicode(varnel::cp1252_decode(raw))) {
    __builtin_trap();
  }
  if (varnel::proshika_bytes_to_unicode(raw) !=
      varnel::proshika_to_unicode(varnel::cp1252_decode(raw))) {
    __builtin_trap();
  }
  const std::size_t direction = data[0] % 6;
  const bool bytes = (data[0] / 6) % 2 == 1;
  const std::size_t piece = 1 + data[1] % 16;
  const std::size_t block = 1 + data[2] % 8;
  const std::string text = (data[3] & 2) != 0 ? varnel::fuzz::proshika_fuzz_text(data + 3, size - 3)
                                              : varnel::fuzz::bijoy_fuzz_text(data + 3, size - 3);
  const Encoding from = kFrom[direction], to = kTo[direction];

  ConvertStream chunked(from, to, bytes, piece);
  if ((data[2] / 8) % 2 == 1) {
    // The pieces of a block out of order, last first, as a pool may run them.
    chunked.use_for_each([](std::size_t n, const std::function<void(std::size_t)>& each) {
      for (std::size_t i = n; i-- > 0;) each(i);
    });
  }
  std::string out;
  bool ok = true;
  for (std::size_t at = 0; ok && at < text.size(); at += block) {
    ok = chunked.feed(std::string_view(text).substr(at, std::min(block, text.size() - at)), out);
  }
  if (ok) ok = chunked.finish(out);

  ConvertStream one(from, to, bytes, text.size() + 1);
  std::string one_out;
  bool one_ok = one.feed(text, one_out);
  if (one_ok) one_ok = one.finish(one_out);

  if (ok != one_ok) __builtin_trap();
  if (!ok) {
    const auto& a = *chunked.error();
    const auto& b = *one.error();
    // Read whole, ill-formed bytes anywhere are found before any conversion;
    // read in blocks, a character without a byte before them comes first.
    const bool earlier =
        a.kind == StreamError::Kind::Unencodable && b.kind == StreamError::Kind::IllFormed;
    if (!earlier && (a.kind != b.kind || a.byte != b.byte || a.character != b.character)) {
      __builtin_trap();
    }
    return 0;
  }
  if (out != one_out) __builtin_trap();
  const bool utf8_in = from == Encoding::Unicode || !bytes;
  const bool utf8_out = to == Encoding::Unicode || !bytes;
  if (!utf8_in && utf8_out) {
    if (out != whole(varnel::cp1252_decode(text), from, to)) __builtin_trap();
  }
  if (utf8_in && utf8_out) {
    std::string expected = text;
    if (from == Encoding::Unicode && expected.starts_with("\xEF\xBB\xBF")) expected.erase(0, 3);
    if (out != whole(expected, from, to)) __builtin_trap();
  }
  return 0;
}
