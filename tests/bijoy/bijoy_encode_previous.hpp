// The Unicode to Bijoy conversion as it was before its passes were merged, for
// differential tests.
#pragma once

#include <string>
#include <string_view>

namespace varnel::previous {

std::string unicode_to_bijoy(std::string_view text);

}  // namespace varnel::previous
