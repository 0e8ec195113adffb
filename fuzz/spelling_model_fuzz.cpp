// The spelling model read from any bytes (a damaged dictionary file), and any
// roman text spelled with a real model: reading refuses or gives a model
// every lookup and spelling can use; spelling never fails and its words are
// Bengali text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/utf8.hpp"
#include "spelling/model.hpp"
#include "spelling/search.hpp"

namespace {

void require(bool ok) {
  if (!ok) std::abort();
}

const varnel::spelling::Model& sample() {
  static const varnel::spelling::Model model = varnel::spelling::Model::build(
      {{"আমি", 90000}, {"কর্ম", 800}, {"ভালোবাসি", 700}, {"নদী", 3000}, {"ক্ষমা", 50}}, {0.0});
  return model;
}

void check(const varnel::spelling::Model& model, std::string_view roman) {
  const varnel::spelling::SpellLimits limits;
  const auto readings = varnel::spelling::spell(model, roman, limits);
  require(readings.size() <= limits.readings);
  for (const auto& r : readings) require(!r.word.empty() && varnel::utf8::valid(r.word));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  check(sample(), bytes);
  // The same bytes as the tables of a stored model, behind a valid header
  // whose counts fit their size (seven bytes an entry, split in two), so
  // that every input reaches the checks of the tables.
  const std::size_t entries = size / 7;
  std::string stored = sample().bytes().substr(0, std::string_view("varnel-spelling").size() + 8);
  for (std::size_t value : {entries / 2, entries - entries / 2}) {
    for (int i = 0; i < 4; ++i) stored.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  }
  stored += bytes.substr(0, entries * 7);
  for (const std::string& candidate : {std::string(bytes), stored}) {
    const auto read = varnel::spelling::Model::from_bytes(candidate);
    if (!read) continue;
    (void)varnel::spelling::word_cost(*read, "আমি");
    for (const char* roman : {"ami", "kormo", "bhalobashi", "a", "xyz"}) check(*read, roman);
  }
  return 0;
}
