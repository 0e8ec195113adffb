#include "sutali/parser.hpp"

// Placeholder until the pattern table lands: copies its input.
namespace sutali {
class Patterns {};
char32_t conditional_lowercase(char32_t c) { return c; }
Parser Parser::new_phonetic() {
  static const Patterns patterns;
  return Parser(&patterns);
}
void Parser::convert_into(std::string_view input, std::string& output) const {
  output.assign(input);
}
std::string Parser::convert(std::string_view input) const {
  std::string out;
  convert_into(input, out);
  return out;
}
std::string phonetic(std::string_view input) { return Parser::new_phonetic().convert(input); }
}  // namespace sutali
