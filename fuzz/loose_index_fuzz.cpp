// The loose-typing index read from any bytes (a damaged dictionary file), and
// any roman text searched in a real index: reading refuses or gives an index
// that every search can walk; a search never fails and its words are
// Bengali text within the limits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/utf8.hpp"
#include "loose/index.hpp"
#include "loose/search.hpp"

namespace {

void require(bool ok) {
  if (!ok) std::abort();
}

const varnel::loose::Index& sample() {
  static const varnel::loose::Index index = varnel::loose::Index::build({{"আমি", 90000},
                                                                         {"আমার", 40000},
                                                                         {"কর্ম", 800},
                                                                         {"ভালোবাসি", 700},
                                                                         {"ঘাট", 100},
                                                                         {"ক্ষমা", 50},
                                                                         {"অ্যাকাউন্ট", 20},
                                                                         {"স্টেশন", 0},
                                                                         {"য়", 3},
                                                                         {"ক্‌ষ", 1}});
  return index;
}

void check(const varnel::loose::Index& index, std::string_view roman) {
  const varnel::loose::SearchLimits limits;
  const auto matches = varnel::loose::search(index, roman, limits);
  require(matches.size() <= limits.words + limits.completions);
  for (const auto& m : matches) require(!m.word.empty() && varnel::utf8::valid(m.word));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  check(sample(), bytes);
  // The same bytes as the nodes of a stored index: behind a valid marker,
  // version and a node count that fits their size (six bytes a node), so
  // that every input reaches the checks of the trie's shape.
  const std::size_t nodes = size / 6;
  std::string stored =
      sample().bytes().substr(0, std::string_view("varnel-loose-index").size() + 4);
  for (std::size_t value : {nodes, std::size_t{0}}) {
    for (int i = 0; i < 4; ++i) stored.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  }
  stored += bytes.substr(0, nodes * 6);
  for (const std::string& candidate : {std::string(bytes), stored}) {
    const auto read = varnel::loose::Index::from_bytes(candidate);
    if (!read) continue;
    for (const char* roman : {"ami", "kormo", "bhalobashi", "a", "xyz"}) check(*read, roman);
  }
  return 0;
}
