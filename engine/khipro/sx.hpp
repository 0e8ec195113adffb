// The reader of rule-based input method definitions: turns definition text
// into a tree of lists, strings and atoms. It never fails; what it cannot use
// it leaves out.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace varnel::khipro {

struct Sx {
  struct Seq {
    std::vector<Sx> items;
  };
  struct Str {  // a quoted string or a character literal
    std::string text;
  };
  struct Sym {  // any other atom: keywords, names, numbers, @-positions
    std::string text;
  };
  std::variant<Seq, Str, Sym> v;

  const Seq* seq() const { return std::get_if<Seq>(&v); }
  const Str* str() const { return std::get_if<Str>(&v); }
  const Sym* sym() const { return std::get_if<Sym>(&v); }
};

// Lists nested deeper than this are left out with everything they hold, so
// that nothing built from the tree needs more than a bounded stack.
inline constexpr std::size_t kMaxSxDepth = 256;

// The top-level items of `text` (UTF-8; ill-formed bytes read as U+FFFD).
std::vector<Sx> read_sx(std::string_view text);

}  // namespace varnel::khipro
