// Any bytes as a settings document through the C interface: the answer is 0
// or 1; a document refused changes nothing (the session types as a fresh one
// does), and one taken is taken the same way by a second session (both then
// type alike).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "varnel.h"

namespace {

// What the session hands back while a few words are typed.
std::string typed(VarnelSession* session) {
  std::string out;
  for (const char key : std::string("kormo ami 12 bhalo")) {
    const char* commit = nullptr;
    const char* preedit = nullptr;
    varnel_session_key(session, static_cast<unsigned char>(key), &commit, &preedit);
    out += commit != nullptr ? commit : "";
    out += '|';
    out += preedit != nullptr ? preedit : "";
    out += '\n';
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string document(reinterpret_cast<const char*>(data), size);
  VarnelSession* first = varnel_session_new();
  VarnelSession* second = varnel_session_new();
  const int applied = varnel_session_apply_settings(first, document.c_str());
  if (applied != 0 && applied != 1) std::abort();
  if (applied == 1 && varnel_session_apply_settings(second, document.c_str()) != 1) std::abort();
  if (typed(first) != typed(second)) std::abort();
  varnel_session_free(first);
  varnel_session_free(second);
  return 0;
}
