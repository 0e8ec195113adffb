// Reading a bundle's Info.plist: the XML property-list form, top-level
// dictionary only. Strings, booleans and integers are read; any other value
// (arrays, nested dictionaries, reals, dates, data) is kept as "another type"
// so a lookup can tell it is there but unusable.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "common/result.hpp"
#include "mac/platform/foundation.hpp"

namespace varnel::platform {

// A value of a type the reader does not represent; `element` is its XML name.
struct PlistOther {
  std::string element;

  friend bool operator==(const PlistOther&, const PlistOther&) = default;
};

using PlistValue = std::variant<std::string, bool, NSInteger, PlistOther>;
using InfoDictionary = std::map<std::string, PlistValue>;

// Parses the text of an XML property list whose root is a dictionary. A key
// that appears twice keeps its last value.
Result<InfoDictionary> parse_info_plist(std::string_view text);

// Reads and parses the file at `path`.
Result<InfoDictionary> read_info_plist(const std::string& path);

}  // namespace varnel::platform
