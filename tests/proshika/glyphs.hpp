// Proshika test text written as byte values ("4C 6A D1"), turned into the
// Windows-1252 characters the converter takes and gives.
#pragma once

#include <string>
#include <string_view>

#include "common/utf8.hpp"
#include "engine/legacy/proshika_table.hpp"

namespace varnel::testing {

inline std::string glyphs(std::string_view hex) {
  std::string out;
  while (!hex.empty()) {
    const auto space = hex.find(' ');
    const std::string token(hex.substr(0, space));
    if (!token.empty()) {
      utf8::append(out,
                   proshika::cp1252(static_cast<unsigned char>(std::stoul(token, nullptr, 16))));
    }
    hex.remove_prefix(space == std::string_view::npos ? hex.size() : space + 1);
  }
  return out;
}

}  // namespace varnel::testing
