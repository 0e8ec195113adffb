// Key replay: a roman key sequence typed through the phonetic engine exactly
// as a text field would receive it.
//
// `replay_keys` lives in varnel::tools and works with any engine key
// function; `type_keys` is inline over the Phonetic engine, so a caller of it
// links varnel::engine (which brings varnel::tools).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "common/key_result.hpp"
#include "engine/phonetic.hpp"

namespace varnel {

// Feeds each character of `keys` to `key`. A key answered with nothing is
// inserted as it is; an edit erases its count of UTF-16 units from the end
// (stopping at empty) and then appends its text. The buffer is UTF-16, as a
// text field's is; unpaired surrogates come out as U+FFFD. No final flush:
// the result includes the composition shown after the last key.
std::string replay_keys(std::string_view keys, const std::function<KeyResult(char32_t)>& key);

// The text that `keys` typed through a fresh Phonetic engine produce.
inline std::string type_keys(std::string_view keys, PhoneticOptions options = {}) {
  Phonetic engine = Phonetic::with_options(options);
  return replay_keys(keys, [&engine](char32_t c) { return engine.key(c); });
}

}  // namespace varnel
