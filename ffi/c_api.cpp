// The C interface: thin wrappers around Session that own the strings they
// hand out. Nothing unwinds across this boundary.
#include <string>
#include <string_view>
#include <vector>

#include "common/utf8.hpp"
#include "ffi/session.hpp"
#include "varnel.h"

struct VarnelSession {
  varnel::Session session;
  std::vector<std::string> rows;
  std::string commit;
  std::string preedit;

  int put(varnel::Output out, const char** commit_out, const char** preedit_out);
};

namespace {

// An owned C string: the text without its NUL characters.
std::string cstring(std::string text) {
  std::erase(text, '\0');
  return text;
}

}  // namespace

int VarnelSession::put(varnel::Output out, const char** commit_out, const char** preedit_out) {
  commit = cstring(std::move(out.commit));
  preedit = cstring(std::move(out.preedit));
  rows.clear();
  for (std::string& row : session.candidates()) rows.push_back(cstring(std::move(row)));
  if (commit_out != nullptr) *commit_out = commit.c_str();
  if (preedit_out != nullptr) *preedit_out = preedit.c_str();
  return out.handled ? 1 : 0;
}

extern "C" {

VarnelSession* varnel_session_new(void) { return new VarnelSession(); }

void varnel_session_free(VarnelSession* session) { delete session; }

int varnel_session_key(VarnelSession* session, uint32_t code_point, const char** commit,
                       const char** preedit) {
  if (session == nullptr || !varnel::utf8::is_scalar(code_point)) return 0;
  return session->put(session->session.key(code_point), commit, preedit);
}

int varnel_session_backspace(VarnelSession* session, const char** commit, const char** preedit) {
  if (session == nullptr) return 0;
  return session->put(session->session.backspace(), commit, preedit);
}

int varnel_session_accept(VarnelSession* session, const char** commit, const char** preedit) {
  if (session == nullptr) return 0;
  return session->put(session->session.accept(), commit, preedit);
}

int varnel_session_cancel(VarnelSession* session, const char** commit, const char** preedit) {
  if (session == nullptr) return 0;
  return session->put(session->session.cancel(), commit, preedit);
}

int varnel_session_reset(VarnelSession* session, const char** commit, const char** preedit) {
  if (session == nullptr) return 0;
  session->put(session->session.reset(), commit, preedit);
  return 0;
}

int varnel_session_move(VarnelSession* session, int forward, const char** commit,
                        const char** preedit) {
  if (session == nullptr) return 0;
  return session->put(session->session.move_selection(forward != 0), commit, preedit);
}

int varnel_session_pick(VarnelSession* session, int index, const char** commit,
                        const char** preedit) {
  if (session == nullptr) return 0;
  const auto i = static_cast<std::size_t>(index < 0 ? 0 : index);
  return session->put(session->session.pick(i), commit, preedit);
}

int varnel_session_row_count(const VarnelSession* session) {
  if (session == nullptr) return 0;
  return static_cast<int>(session->rows.size());
}

const char* varnel_session_row(const VarnelSession* session, int index) {
  if (session == nullptr) return nullptr;
  const auto i = static_cast<std::size_t>(index < 0 ? 0 : index);
  return i < session->rows.size() ? session->rows[i].c_str() : nullptr;
}

int varnel_session_selected(const VarnelSession* session) {
  if (session == nullptr) return 0;
  return static_cast<int>(session->session.selected());
}

int varnel_session_load_dictionary(VarnelSession* session, const char* path) {
  if (session == nullptr || path == nullptr || !varnel::utf8::valid(path)) return 0;
  return session->session.load_dictionary(path).ok() ? 1 : 0;
}

int varnel_session_open_user_data(VarnelSession* session, const char* path) {
  if (session == nullptr || path == nullptr || !varnel::utf8::valid(path)) return 0;
  return session->session.open_user_data(path).ok() ? 1 : 0;
}

int varnel_session_open_user_folder(VarnelSession* session, const char* folder) {
  if (session == nullptr || folder == nullptr || !varnel::utf8::valid(folder)) return 0;
  return session->session.open_user_data(varnel::user_db(folder).string()).ok() ? 1 : 0;
}

int varnel_session_apply_settings(VarnelSession* session, const char* settings_json) {
  if (session == nullptr || settings_json == nullptr || !varnel::utf8::valid(settings_json)) {
    return 0;
  }
  const bool applied = session->session.apply_settings(settings_json);
  session->rows.clear();
  return applied ? 1 : 0;
}

void varnel_session_set_options(VarnelSession* session, int bangla_digits, int dari, int visarga) {
  if (session == nullptr) return;
  session->session.set_options(
      varnel::PhoneticOptions{bangla_digits != 0, dari != 0, visarga != 0});
  session->rows.clear();
}

void varnel_session_set_private(VarnelSession* session, int on) {
  if (session == nullptr) return;
  session->session.set_private(on != 0);
  session->rows.clear();
}

const char* varnel_version(void) { return "0.2.1"; }

}  // extern "C"
