// The C interface: thin wrappers around Session that own the strings they
// hand out. Nothing unwinds across this boundary: every call runs inside
// `guarded`, which turns an exception into the call's failure answer and a
// last error, and leaves the session usable (the word kept, its rows dropped).
#include <cstddef>
#include <cstdio>
#include <exception>
#include <new>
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
  // What varnel_session_last_error answers: `fixed_error` when set (a static
  // text, for when there is no memory to copy one), else `error` unless empty.
  std::string error;
  const char* fixed_error = nullptr;

  VarnelSession() { retired_rows.reserve(4); }

  int put(varnel::Output out, const char** commit_out, const char** preedit_out);
  // Updates `preedit` by the change the output hands over.
  void show(const varnel::Output& out);
  // Before a settings change: ends the word being composed (kept for the next
  // output) and keeps the handed-out rows alive.
  void end_word_for_settings();
  void retire_rows();
  // After a settings change: the rows the session now offers.
  void refresh_rows();
  // After a call that may have changed the session's rows: the rows the
  // caller holds stay alive, the row calls answer the new ones.
  void renew_rows();

  // The last error: cleared when a call starts, then each thing a call could
  // not do is added as a clause of one line.
  void clear_error() noexcept {
    error.clear();
    fixed_error = nullptr;
  }
  void add_error(std::string_view what);
  // Adds what the session met along the way (a word it could not learn, an
  // index it could not use).
  void add_session_problems();
  // After an exception: the word stays, its rows go on both sides, so that
  // what the row calls answer is still what pick and space take.
  void recover() noexcept;
  const char* last_error() const {
    if (fixed_error != nullptr) return fixed_error;
    return error.empty() ? nullptr : error.c_str();
  }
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
  try {
    refresh_rows();
  } catch (const std::bad_alloc&) {
    // The output still reaches the caller (a committed word is not lost);
    // only the rows go.
    rows.clear();
    composition_row = kNone;
    session.forget_rows();
    fixed_error = "out of memory: the rows were dropped";
  }
  if (commit_out != nullptr) *commit_out = commit.c_str();
  if (preedit_out != nullptr) *preedit_out = preedit.c_str();
  return out.handled ? 1 : 0;
}

void VarnelSession::show(const varnel::Output& out) {
  shows_composition = out.kept > 0 || !out.preedit.empty();
  if (out.kept > preedit_nul) {
    // A NUL was taken out of the bytes that stand: `preedit` no longer lines
    // up with them. The whole composition is the session's text.
    preedit = cstring(session.composition());
    preedit_nul = session.composition().find('\0');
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

void VarnelSession::renew_rows() {
  retire_rows();
  refresh_rows();
}

void VarnelSession::add_error(std::string_view what) {
  if (what.empty()) return;
  if (!error.empty()) error += "; ";
  error += what;
}

void VarnelSession::add_session_problems() { add_error(session.take_problems()); }

void VarnelSession::recover() noexcept {
  session.forget_rows();
  try {
    // Words a run of keys committed before it failed are not lost: the
    // next output hands them out.
    pending_commit += session.take_unsent();
  } catch (...) {
  }
  try {
    retire_rows();
  } catch (...) {
    // No room to keep the handed-out rows alive: they stay shown (the caller
    // may hold them) and pick answers from the session's (none).
  }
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

namespace {

// Runs one call of the C interface: the session's last error starts empty,
// collects what the session met, and an exception becomes `failure` with its
// reason, the session recovered. A NULL session answers `failure` at once.
template <class R, class F>
R guarded(VarnelSession* s, R failure, F&& f) noexcept {
  if (s == nullptr) return failure;
  s->clear_error();
  try {
    R r = f();
    s->add_session_problems();
    return r;
  } catch (const std::bad_alloc&) {
    s->fixed_error = "out of memory";
  } catch (const std::exception& e) {
    try {
      s->error = std::string("internal error: ") + e.what();
    } catch (...) {
      s->fixed_error = "internal error";
    }
  } catch (...) {
    s->fixed_error = "internal error";
  }
  s->recover();
  return failure;
}

// For the calls that answer nothing.
template <class F>
void guarded_void(VarnelSession* s, F&& f) noexcept {
  guarded(s, 0, [&] {
    f();
    return 0;
  });
}

// A string argument: NULL or ill-formed UTF-8 is refused, with the reason.
bool usable_text(VarnelSession* s, const char* text, const char* what) {
  if (text == nullptr) {
    s->add_error(std::string(what) + " is NULL");
    return false;
  }
  if (!varnel::utf8::valid(text)) {
    s->add_error(std::string(what) + " is not valid UTF-8");
    return false;
  }
  return true;
}

int open_user_data(VarnelSession* session, const std::string& path) {
  const varnel::Status opened = session->session.open_user_data(path);
  if (!opened) {
    session->add_error("cannot open the user store " + path + ": " + opened.error());
    return 0;
  }
  return 1;
}

}  // namespace

extern "C" {

VarnelSession* varnel_session_new(void) noexcept {
  try {
    return new VarnelSession();
  } catch (...) {
    return nullptr;
  }
}

void varnel_session_free(VarnelSession* session) noexcept { delete session; }

int varnel_session_key(VarnelSession* session, uint32_t code_point, const char** commit,
                       const char** preedit) noexcept {
  return guarded(session, 0, [&] {
    if (!varnel::utf8::is_scalar(code_point)) {
      char text[64];
      std::snprintf(text, sizeof text, "the key U+%04X is not a Unicode character",
                    static_cast<unsigned>(code_point));
      session->add_error(text);
      return 0;
    }
    return session->put(session->session.key(code_point), commit, preedit);
  });
}

int varnel_session_type(VarnelSession* session, const char* text, size_t* typed,
                        const char** commit, const char** preedit) noexcept {
  return guarded(session, 0, [&] {
    if (!usable_text(session, text, "the text")) return 0;
    const std::u32string keys = varnel::utf8::decode(text);
    std::size_t count = 0;
    const int handled = session->put(session->session.type(keys, count), commit, preedit);
    if (typed != nullptr) {
      std::size_t bytes = 0;
      for (std::size_t i = 0; i < count; ++i) bytes += varnel::utf8::encode(keys[i]).size();
      *typed = bytes;
    }
    return handled;
  });
}

int varnel_session_backspace(VarnelSession* session, const char** commit,
                             const char** preedit) noexcept {
  return guarded(session, 0,
                 [&] { return session->put(session->session.backspace(), commit, preedit); });
}

int varnel_session_accept(VarnelSession* session, const char** commit,
                          const char** preedit) noexcept {
  return guarded(session, 0,
                 [&] { return session->put(session->session.accept(), commit, preedit); });
}

int varnel_session_cancel(VarnelSession* session, const char** commit,
                          const char** preedit) noexcept {
  return guarded(session, 0,
                 [&] { return session->put(session->session.cancel(), commit, preedit); });
}

int varnel_session_reset(VarnelSession* session, const char** commit,
                         const char** preedit) noexcept {
  return guarded(session, 0, [&] {
    session->put(session->session.reset(), commit, preedit);
    return 0;
  });
}

int varnel_session_move(VarnelSession* session, int forward, const char** commit,
                        const char** preedit) noexcept {
  return guarded(session, 0, [&] {
    return session->put(session->session.move_selection(forward != 0), commit, preedit);
  });
}

int varnel_session_pick(VarnelSession* session, int index, const char** commit,
                        const char** preedit) noexcept {
  return guarded(session, 0, [&] {
    if (index < 0) {
      session->add_error("a negative row index");
      return 0;
    }
    return session->put(session->session.pick(static_cast<std::size_t>(index)), commit, preedit);
  });
}

int varnel_session_row_count(const VarnelSession* session) noexcept {
  if (session == nullptr) return 0;
  return static_cast<int>(session->rows.size());
}

const char* varnel_session_row(const VarnelSession* session, int index) noexcept {
  if (session == nullptr || index < 0) return nullptr;
  const auto i = static_cast<std::size_t>(index);
  if (i >= session->rows.size()) return nullptr;
  return i == session->composition_row ? session->preedit.c_str() : session->rows[i].c_str();
}

int varnel_session_selected(const VarnelSession* session) noexcept {
  if (session == nullptr) return 0;
  return static_cast<int>(session->session.selected());
}

int varnel_session_load_dictionary(VarnelSession* session, const char* path) noexcept {
  return guarded(session, 0, [&] {
    if (!usable_text(session, path, "the dictionary path")) return 0;
    const varnel::Status loaded = session->session.load_dictionary(path);
    if (!loaded) {
      session->add_error(std::string("cannot open the dictionary ") + path + ": " + loaded.error());
      return 0;
    }
    session->renew_rows();
    return 1;
  });
}

int varnel_session_open_user_data(VarnelSession* session, const char* path) noexcept {
  return guarded(session, 0, [&] {
    if (!usable_text(session, path, "the user store path")) return 0;
    return open_user_data(session, path);
  });
}

int varnel_session_open_user_folder(VarnelSession* session, const char* folder) noexcept {
  return guarded(session, 0, [&] {
    if (!usable_text(session, folder, "the user store folder")) return 0;
    return open_user_data(session, varnel::user_db(folder).string());
  });
}

int varnel_session_apply_settings(VarnelSession* session, const char* settings_json) noexcept {
  return guarded(session, 0, [&] {
    if (!usable_text(session, settings_json, "the settings document")) return 0;
    // A document that cannot be read changes nothing, the word included.
    varnel::Result<varnel::SettingsDocument> read = varnel::read_settings(settings_json);
    if (!read) {
      session->add_error("the settings document " + read.error());
      return 0;
    }
    session->add_error(read->problems);
    if (session->session.same_settings(*read)) return 1;
    session->end_word_for_settings();
    session->session.apply_settings(std::move(read).value());
    session->refresh_rows();
    return 1;
  });
}

void varnel_session_set_options(VarnelSession* session, int bangla_digits, int dari,
                                int visarga) noexcept {
  guarded_void(session, [&] {
    const varnel::PhoneticOptions options{bangla_digits != 0, dari != 0, visarga != 0};
    if (options == session->session.options()) return;
    session->end_word_for_settings();
    session->session.set_options(options);
    session->refresh_rows();
  });
}

void varnel_session_set_private(VarnelSession* session, int on) noexcept {
  guarded_void(session, [&] {
    if ((on != 0) == session->session.is_private()) return;
    // The word stays; only its rows go (a private field shows none).
    session->retire_rows();
    session->session.set_private(on != 0);
    session->refresh_rows();
  });
}

const char* varnel_session_last_error(const VarnelSession* session) noexcept {
  return session == nullptr ? nullptr : session->last_error();
}

const char* varnel_version(void) noexcept { return VARNEL_VERSION; }

}  // extern "C"
