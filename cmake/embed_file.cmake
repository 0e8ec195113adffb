# Script mode: writes OUT, a C++ source holding the bytes of IN as NAME().
file(READ ${IN} hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
file(WRITE ${OUT}.tmp
"// Generated from ${IN}; do not edit.
#include <cstddef>
#include <string_view>
namespace varnel::embedded {
namespace {
const unsigned char bytes[] = {
${bytes}0x00};
}  // namespace
std::string_view ${NAME}() { return {reinterpret_cast<const char*>(bytes), ${size}}; }
}  // namespace varnel::embedded
")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.tmp)
