// Replays any byte string as a sequence of calls on one session, through the
// C interface and on a Session alongside it, and checks what every caller
// relies on: the composition is the engine's conversion of the typed keys,
// no rows without a composition, handed-out strings are NUL-free UTF-8.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/utf8.hpp"
#include "engine/phonetic.hpp"
#include "ffi/session.hpp"
#include "varnel.h"

namespace {

void require(bool ok) {
  if (!ok) std::abort();
}

void check_text(const char* s) {
  require(s != nullptr);
  require(varnel::utf8::valid(s));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  VarnelSession* handle = varnel_session_new();
  varnel::Session mirror;
  std::size_t i = 0;
  while (i < size) {
    const uint8_t op = data[i++];
    const char* commit = nullptr;
    const char* preedit = nullptr;
    varnel::Output out;
    switch (op % 8) {
      case 0:
      case 1:
      case 2: {  // a key: mostly ASCII, sometimes any code point
        char32_t c = op >> 3;
        if (i < size) c = data[i++];
        if (op % 8 == 2 && i + 1 < size) c = (c << 16) | (data[i] << 8) | data[i + 1], i += 2;
        const int handled = varnel_session_key(handle, c, &commit, &preedit);
        if (!varnel::utf8::is_scalar(c)) {
          require(handled == 0 && commit == nullptr);
          continue;
        }
        out = mirror.key(c);
        break;
      }
      case 3:
        varnel_session_backspace(handle, &commit, &preedit);
        out = mirror.backspace();
        break;
      case 4:
        varnel_session_accept(handle, &commit, &preedit);
        out = mirror.accept();
        break;
      case 5:
        varnel_session_cancel(handle, &commit, &preedit);
        out = mirror.cancel();
        break;
      case 6:
        require(varnel_session_reset(handle, &commit, &preedit) == 0);
        out = mirror.reset();
        break;
      case 7:
        varnel_session_move(handle, op & 8, &commit, &preedit);
        out = mirror.move_selection((op & 8) != 0);
        break;
    }
    check_text(commit);
    check_text(preedit);
    std::erase(out.commit, '\0');
    std::erase(out.preedit, '\0');
    require(out.commit == commit && out.preedit == preedit);
    if (mirror.text().empty() || mirror.dari_pending())
      require(varnel_session_row_count(handle) == 0);
    if (!mirror.keys().empty()) {
      // The composition is always what the engine makes of the keys.
      varnel::Phonetic engine;
      std::u32string text;
      for (char32_t k : mirror.keys()) {
        if (const auto r = engine.key(k)) {
          text.resize(text.size() - std::min(r->erase, text.size()));
          text += varnel::utf8::decode(r->text);
        }
      }
      require(text == mirror.text());
    }
  }
  varnel_session_free(handle);
  return 0;
}
