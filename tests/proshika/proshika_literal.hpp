// Straightforward readings of the Proshika conversions: every step on its
// own, each rewrite made in place on the whole text before the next one, as a
// reference for the converter's streaming implementation. Used by the tests
// and the differential fuzz targets only.
#pragma once

#include <string>
#include <string_view>

namespace varnel::proshika::literal {

std::string unicode_to_proshika(std::string_view text);
std::string proshika_to_unicode(std::string_view text);

}  // namespace varnel::proshika::literal
