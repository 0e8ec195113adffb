// The C interface: thin wrappers around Session that own the strings they
// hand out. Nothing unwinds across this boundary.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "common/utf8.hpp"
#include "session/session.hpp"
#include "varnel.h"

namespace {

// The loose indexes of the dictionaries the sessions made here have open:
// one copy per file for the whole process (immutable, a few megabytes each).
varnel::rank::IndexCache& session_indexes() {
  static varnel::rank::IndexCache indexes;
  return indexes;
}

}  // namespace

struct VarnelSession {
  static constexpr std::size_t kNone = std::string::npos;

  varnel::Session session{&session_indexes()};
  std::vector<std::string> rows;
  // The row that is the composition while `preedit` shows it: that row is
  // handed out as `preedit`, its entry in `rows` stays empty.
  std::size_t composition_row = kNone;
  std::string commit;
  std::string preedit;
  // Whether `preedit` is the composition (a pick out of range shows none
  // while the word and its rows stay).
  bool shows_composition = false;
  // Where the composition shown held its first NUL (taken out of `preedit`).
  std::size_t preedit_nul = kNone;
  // Rows settings calls took away while the caller may still hold them; they
  // live until the next call that hands out output. (Moving a row list keeps
  // its strings where they are.)
  std::vector<std::vector<std::string>> retired_rows;
  // A word a settings call ended, committed by the next call that hands out
  // output.
  std::string pending_commit;

  int put(varnel::Output out, const char** commit_out, const char** preedit_out);
  // Updates `preedit` by the change the output hands over.
  void show(const varnel::Output& out);
  // Before a settings change: ends the word being composed (kept for the next
  // output) and keeps the handed-out rows alive.
  void end_word_for_settings();
  void retire_rows();
  // After a settings change: the rows the session now offers.
  void refresh_rows();
};

namespace {

// An owned C string: the text without its NUL characters. Texts rarely hold
// one, and the search for it is much faster than the removal.
std::string cstring(std::string text) {
  if (text.find('\0') != std::string::npos) std::erase(text, '\0');
  return text;
}

}  // namespace

int VarnelSession::put(varnel::Output out, const char** commit_out, const char** preedit_out) {
  if (!pending_commit.empty()) {
    out.commit.insert(0, pending_commit);
    pending_commit.clear();
  }
  retired_rows.clear();
  commit = cstring(std::move(out.commit));
  show(out);
  rows.clear();
  composition_row = kNone;
  refresh_rows();
  if (commit_out != nullptr) *commit_out = commit.c_str();
  if (preedit_out != nullptr) *preedit_out = preedit.c_str();
  return out.handled ? 1 : 0;
}

void VarnelSession::show(const varnel::Output& out) {
  shows_composition = out.kept > 0 || !out.preedit.empty();
  if (out.kept > preedit_nul) {
    // A NUL was taken out of the bytes that stand: `preedit` no longer lines
    // up with them. The whole composition is the session's text.
    preedit = cstring(session.text());
    preedit_nul = session.text().find('\0');
    return;
  }
  preedit.resize(out.kept);
  const std::size_t nul = out.preedit.find('\0');
  if (nul == std::string::npos) {
    preedit += out.preedit;
    preedit_nul = kNone;
  } else {
    preedit += cstring(out.preedit);
    preedit_nul = out.kept + nul;
  }
}

void VarnelSession::end_word_for_settings() {
  pending_commit += session.reset().commit;
  retire_rows();
}

void VarnelSession::retire_rows() {
  if (!rows.empty()) retired_rows.push_back(std::move(rows));
  rows.clear();
  composition_row = kNone;
}

void VarnelSession::refresh_rows() {
  for (std::size_t i = 0; i < session.row_count(); ++i) {
    if (shows_composition && session.row_is_composition(i)) {
      composition_row = i;
      rows.emplace_back();
    } else {
      rows.push_back(cstring(session.row(i)));
    }
  }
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
  if (session == nullptr || index < 0) return 0;
  return session->put(session->session.pick(static_cast<std::size_t>(index)), commit, preedit);
}

int varnel_session_row_count(const VarnelSession* session) {
  if (session == nullptr) return 0;
  return static_cast<int>(session->rows.size());
}

const char* varnel_session_row(const VarnelSession* session, int index) {
  if (session == nullptr || index < 0) return nullptr;
  const auto i = static_cast<std::size_t>(index);
  if (i >= session->rows.size()) return nullptr;
  return i == session->composition_row ? session->preedit.c_str() : session->rows[i].c_str();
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
  // A document that cannot be read changes nothing, the word included.
  if (!varnel::read_settings(settings_json)) return 0;
  session->end_word_for_settings();
  const bool applied = session->session.apply_settings(settings_json);
  session->refresh_rows();
  return applied ? 1 : 0;
}

void varnel_session_set_options(VarnelSession* session, int bangla_digits, int dari, int visarga) {
  if (session == nullptr) return;
  session->end_word_for_settings();
  session->session.set_options(
      varnel::PhoneticOptions{bangla_digits != 0, dari != 0, visarga != 0});
  session->refresh_rows();
}

void varnel_session_set_private(VarnelSession* session, int on) {
  if (session == nullptr) return;
  // The word stays; only its rows go (a private field shows none).
  session->retire_rows();
  session->session.set_private(on != 0);
  session->refresh_rows();
}

const char* varnel_version(void) { return "0.2.1"; }

}  // extern "C"
