// What the page needs beyond include/varnel.h, as C functions for JavaScript:
// the Bijoy and Proshika converters as a stream (the conversion worker feeds
// a file a block at a time), the text tools, the user store's text form, and
// inflating the dictionary the page fetched.
//
// A function that hands back text returns a pointer to bytes owned here,
// valid until the next such call, and web_result_size() gives their length
// (converted text may hold NUL bytes). NULL means there is no answer.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "common/utf8.hpp"
#include "engine/legacy/stream.hpp"
#include "engine/tools/clean.hpp"
#include "engine/tools/numbers.hpp"
#include "engine/tools/typing_guide.hpp"
#include "store/user_data.hpp"
#include "zlib.h"

namespace {

std::string result;

const char* answer(std::string text) {
  result = std::move(text);
  return result.c_str();
}

std::string_view view(const char* data, std::uint32_t size) {
  return data == nullptr ? std::string_view() : std::string_view(data, size);
}

varnel::legacy::Encoding encoding(int code) {
  switch (code) {
    case 1:
      return varnel::legacy::Encoding::Bijoy;
    case 2:
      return varnel::legacy::Encoding::Proshika;
    default:
      return varnel::legacy::Encoding::Unicode;
  }
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE std::uint32_t web_result_size() {
  return static_cast<std::uint32_t>(result.size());
}

// Conversion. `from` and `to`: 0 Unicode, 1 Bijoy, 2 Proshika; `bytes`: the
// legacy side is 8-bit bytes rather than their characters in UTF-8.
EMSCRIPTEN_KEEPALIVE void* web_convert_new(int from, int to, int bytes) {
  return new varnel::legacy::ConvertStream(encoding(from), encoding(to), bytes != 0);
}

// The converted text the input so far completes; NULL once the stream failed.
EMSCRIPTEN_KEEPALIVE const char* web_convert_feed(void* stream, const char* data,
                                                  std::uint32_t size) {
  // Written into the answer itself, whose memory is kept from block to block.
  result.clear();
  if (!static_cast<varnel::legacy::ConvertStream*>(stream)->feed(view(data, size), result)) {
    return nullptr;
  }
  return result.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* web_convert_finish(void* stream) {
  result.clear();
  if (!static_cast<varnel::legacy::ConvertStream*>(stream)->finish(result)) return nullptr;
  return result.c_str();
}

// Why the stream failed, as JSON: {"kind": "ill-formed", "byte": n} or
// {"kind": "unencodable", "character": c, "line": l, "column": c,
// "converted": bool}.
EMSCRIPTEN_KEEPALIVE const char* web_convert_error(void* stream) {
  const auto& error = static_cast<varnel::legacy::ConvertStream*>(stream)->error();
  if (!error) return nullptr;
  using Kind = varnel::legacy::StreamError::Kind;
  if (error->kind == Kind::IllFormed) {
    return answer(R"({"kind":"ill-formed","byte":)" + std::to_string(error->byte) + "}");
  }
  return answer(R"({"kind":"unencodable","character":)" +
                std::to_string(static_cast<std::uint32_t>(error->character)) + R"(,"line":)" +
                std::to_string(error->line) + R"(,"column":)" + std::to_string(error->column) +
                R"(,"converted":)" + (error->in_converted_text ? "true" : "false") + "}");
}

EMSCRIPTEN_KEEPALIVE void web_convert_free(void* stream) {
  delete static_cast<varnel::legacy::ConvertStream*>(stream);
}

// The tools, each answering as the command line does (NULL where it refuses).
EMSCRIPTEN_KEEPALIVE const char* web_number_words(const char* text) {
  if (text == nullptr) return nullptr;
  const auto n = varnel::parse_whole_number(text);
  return n ? answer(varnel::number_words(*n)) : nullptr;
}

// Two lines: the amount in words, then in figures.
EMSCRIPTEN_KEEPALIVE const char* web_taka(const char* text) {
  if (text == nullptr || !varnel::utf8::valid(text)) return nullptr;
  const auto amount = varnel::taka(text);
  return amount ? answer(amount->first + "\n" + amount->second) : nullptr;
}

// The date line of a day-first date (DD/MM/YYYY) in both calendars.
EMSCRIPTEN_KEEPALIVE const char* web_date(const char* text) {
  if (text == nullptr || !varnel::utf8::valid(text)) return nullptr;
  const std::string digits = varnel::bn_digits(text);
  const std::string out = varnel::numbers(text);
  if (out.size() <= digits.size() + 2) return nullptr;
  return answer(out.substr(digits.size() + 2));
}

EMSCRIPTEN_KEEPALIVE const char* web_clean(const char* text) {
  if (text == nullptr) return nullptr;
  return answer(varnel::clean(text));
}

EMSCRIPTEN_KEEPALIVE const char* web_how_to_type(const char* word) {
  if (word == nullptr || !varnel::utf8::valid(word)) return nullptr;
  const auto keys = varnel::how_to_type(word);
  return keys ? answer(*keys) : nullptr;
}

// The user store at `path` in the text form of its word list, with the words
// learned from typing among them (so an import elsewhere keeps them offered);
// NULL when the store cannot be read.
EMSCRIPTEN_KEEPALIVE const char* web_user_export(const char* path) {
  if (path == nullptr) return nullptr;
  auto store = varnel::UserData::open(path);
  if (!store) return nullptr;
  auto text = store->export_list(varnel::List::Words);
  auto own = store->read_all(varnel::List::Words);
  auto learned = store->read_learned();
  if (!text || !own || !learned) return nullptr;
  std::set<std::string> listed;
  for (const auto& entry : own->entries) listed.insert(entry.key);
  std::string out = std::move(text->text);
  if (!out.empty() && out.back() != '\n') out += '\n';
  for (const auto& word : *learned) {
    if (varnel::check(varnel::List::Words, word, "") && listed.insert(word).second) {
      out += word + "\n";
    }
  }
  return answer(std::move(out));
}

// Adds the word-list text to the store at `path`; answers "added rejected" or,
// when nothing could be stored, NULL.
EMSCRIPTEN_KEEPALIVE const char* web_user_import(const char* path, const char* text) {
  if (path == nullptr || text == nullptr) return nullptr;
  auto store = varnel::UserData::open(path);
  if (!store) return nullptr;
  const auto counts = store->import_list(varnel::List::Words, text);
  if (!counts) return nullptr;
  return answer(std::to_string(counts->added) + " " + std::to_string(counts->rejected));
}

// Inflates one whole gzip member (`data`, `size` bytes) into `out`, which
// must be exactly the size it inflates to (the member's last four bytes say
// it). Returns 1 when it did, 0 for anything else: damaged or cut short
// (zlib checks the member's CRC and length), longer, or followed by more.
EMSCRIPTEN_KEEPALIVE int web_inflate(const unsigned char* data, std::uint32_t size,
                                     unsigned char* out, std::uint32_t capacity) {
  z_stream z{};
  if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return 0;
  z.next_in = const_cast<unsigned char*>(data);
  z.avail_in = size;
  z.next_out = out;
  z.avail_out = capacity;
  const bool whole = inflate(&z, Z_FINISH) == Z_STREAM_END && z.avail_in == 0 && z.avail_out == 0;
  inflateEnd(&z);
  return whole ? 1 : 0;
}

}  // extern "C"
