/*
 * Turns framework key events into calls on the C session interface. A key is classified by
 * modifiers, a table lookup and its text, then sent to one C call through run(). run() gathers the
 * commit, preedit, rows, selection and numbering into a Reaction. A Field owns its session pointer
 * and frees it on destruction and on move-assignment. open() attaches the dictionary and the user
 * store, and records each failure as a warning once per Told. A password purpose makes key() and
 * type() return an empty Reaction, so the key reaches the application.
 */
#include <filesystem>
#include <system_error>
#include <utility>

#include "varnel_frontend.hpp"

namespace varnel::frontend {
namespace {

enum class Action { kType, kAccept, kPrevious, kNext, kBackspace, kCancel, kEndWord };

struct Binding {
  std::uint32_t symbol;
  Action action;
};

// The key table. A keypad key does what its twin does.
constexpr Binding kBindings[] = {
    {keysym::kReturn, Action::kAccept},
    {keysym::kKeypadEnter, Action::kAccept},
    {keysym::kUp, Action::kPrevious},
    {keysym::kKeypadUp, Action::kPrevious},
    {keysym::kDown, Action::kNext},
    {keysym::kKeypadDown, Action::kNext},
    {keysym::kBackSpace, Action::kBackspace},
    {keysym::kEscape, Action::kCancel},
    {keysym::kTab, Action::kEndWord},
    {keysym::kKeypadTab, Action::kEndWord},
    {keysym::kLeftTab, Action::kEndWord},
    {keysym::kHome, Action::kEndWord},
    {keysym::kKeypadHome, Action::kEndWord},
    {keysym::kEnd, Action::kEndWord},
    {keysym::kKeypadEnd, Action::kEndWord},
    {keysym::kPageUp, Action::kEndWord},
    {keysym::kKeypadPageUp, Action::kEndWord},
    {keysym::kPageDown, Action::kEndWord},
    {keysym::kKeypadPageDown, Action::kEndWord},
    {keysym::kDelete, Action::kEndWord},
    {keysym::kKeypadDelete, Action::kEndWord},
    {keysym::kLeft, Action::kEndWord},
    {keysym::kKeypadLeft, Action::kEndWord},
    {keysym::kRight, Action::kEndWord},
    {keysym::kKeypadRight, Action::kEndWord},
};

// This is a linear scan that takes the first match. Any unbound symbol, such as a letter key,
// falls through to kType.
Action action_for(std::uint32_t symbol) {
  for (const Binding& b : kBindings) {
    if (b.symbol == symbol) return b.action;
  }
  return Action::kType;
}

// Matches the two contiguous keysym ranges from the header, plus Mode_switch and Num_Lock.
bool is_modifier_key(std::uint32_t symbol) {
  return (symbol >= keysym::kShiftLeft && symbol <= keysym::kHyperRight) ||
         (symbol >= keysym::kIsoLock && symbol <= keysym::kIsoLevel5Lock) ||
         symbol == keysym::kModeSwitch || symbol == keysym::kNumLock;
}

// Controls (C0, DEL and C1) never reach the session.
bool is_typable(char32_t c) { return c >= 0x20 && !(c >= 0x7F && c <= 0x9F); }

}  // namespace

bool passes_untouched(const KeyEvent& key) { return key.release || is_modifier_key(key.symbol); }

Field::Field(Field&& other) noexcept
    : session_(std::exchange(other.session_, nullptr)),
      purpose_(other.purpose_),
      numbered_(other.numbered_) {}

// The self-check stops a Field from freeing its own session before taking it back.
Field& Field::operator=(Field&& other) noexcept {
  if (this != &other) {
    varnel_session_free(session_);
    session_ = std::exchange(other.session_, nullptr);
    purpose_ = other.purpose_;
    numbered_ = other.numbered_;
  }
  return *this;
}

Field Field::open(const Stores& stores, Told& told, std::vector<std::string>& warnings) {
  namespace fs = std::filesystem;
  // The Field is created before either store is tried, so a failed load still yields a working
  // session.
  Field field(varnel_session_new());
  if (!stores.dictionary.empty() &&
      varnel_session_load_dictionary(field.session_, stores.dictionary.c_str()) == 0 &&
      !std::exchange(told.dictionary, true)) {
    std::error_code ec;
    // An error from exists() is swallowed through ec and reported as "no such file".
    const char* why =
        fs::exists(stores.dictionary, ec) ? "not a readable Varnel dictionary" : "no such file";
    warnings.push_back("cannot open the dictionary " + stores.dictionary + " (" + why +
                       "): typing goes on without suggestions");
  }
  if (stores.user_store) {
    std::error_code ec;
    const bool known = !stores.user_folder.empty();
    // A failed create_directories leaves its message in why and skips opening the store.
    if (known) fs::create_directories(stores.user_folder, ec);
    std::string why = ec ? ec.message() : std::string();
    bool opened = false;
    if (known && !ec) {
      opened = varnel_session_open_user_folder(field.session_, stores.user_folder.c_str()) != 0;
      const char* error = varnel_session_last_error(field.session_);
      // The library's own error text, when there is one, replaces the filesystem reason.
      if (!opened && error != nullptr) why = error;
    }
    if (!opened && !std::exchange(told.user_store, true)) {
      // With no folder and the default placeholder, the warning reads "cannot open the user store
      // in (unknown): typing goes on, nothing is learned".
      warnings.push_back("cannot open the user store in " +
                         (known ? stores.user_folder : std::string(stores.no_user_folder)) +
                         (why.empty() ? std::string() : ": " + why) +
                         ": typing goes on, nothing is learned");
    }
  }
  return field;
}

template <class Call>
Reaction Field::run(Call call) {
  const char* commit = nullptr;
  const char* preedit = nullptr;
  Reaction r;
  // A nonzero result means consumed. Every call through run() asks for a redraw, and a null commit
  // or preedit leaves its string empty.
  r.consumed = call(session_, &commit, &preedit) != 0;
  r.redraw = true;
  if (commit != nullptr) r.commit = commit;
  if (preedit != nullptr) r.preedit = preedit;
  // Rows are re-read after every call. A null row becomes an empty string, so row indices stay
  // aligned with the session's.
  const int rows = varnel_session_row_count(session_);
  r.rows.reserve(static_cast<std::size_t>(rows));
  for (int i = 0; i < rows; ++i) {
    const char* row = varnel_session_row(session_, i);
    r.rows.emplace_back(row == nullptr ? "" : row);
  }
  r.selected = varnel_session_selected(session_);
  r.numbered = numbered_;
  return r;
}

Reaction Field::key(const KeyEvent& key) {
  // The default Reaction has consumed and redraw false, so the key is passed on untouched.
  if (passes_untouched(key) || purpose_ == Purpose::kPassword) return {};
  // A shortcut ends the word before the application sees it.
  if ((key.modifiers & kShortcutModifiers) != 0) return end_word();
  // Whether rows exist is sampled once, before dispatch. It decides whether Return, Up and Down
  // act on the list or end the word.
  const bool has_rows = row_count() > 0;
  switch (action_for(key.symbol)) {
    case Action::kAccept:
      return has_rows ? run(varnel_session_accept) : end_word();
    case Action::kPrevious:
      return has_rows ? move(false) : end_word();
    case Action::kNext:
      return has_rows ? move(true) : end_word();
    case Action::kBackspace:
      return run(varnel_session_backspace);
    case Action::kCancel:
      return run(varnel_session_cancel);
    case Action::kEndWord:
      return end_word();
    case Action::kType:
      break;
  }
  const std::optional<char32_t> c = first_character(key.text);
  // An empty text, an ill-formed first character, or a control character all end the word instead
  // of typing.
  if (!c || !is_typable(*c)) return end_word();
  const auto code_point = static_cast<std::uint32_t>(*c);
  return run([code_point](VarnelSession* s, const char** commit, const char** preedit) {
    return varnel_session_key(s, code_point, commit, preedit);
  });
}

Reaction Field::pick(int index) {
  if (index < 0 || index >= row_count()) return {};
  return run([index](VarnelSession* s, const char** commit, const char** preedit) {
    return varnel_session_pick(s, index, commit, preedit);
  });
}

Reaction Field::move(bool forward) {
  if (row_count() == 0) return {};
  // The C call takes the direction as an int: 1 moves forward, 0 moves back.
  const int f = forward ? 1 : 0;
  return run([f](VarnelSession* s, const char** commit, const char** preedit) {
    return varnel_session_move(s, f, commit, preedit);
  });
}

Reaction Field::type(std::string_view text, std::size_t& typed) {
  typed = 0;
  if (purpose_ == Purpose::kPassword) return {};
  // A string_view need not be NUL-terminated, so it is copied. The lambda captures typed by
  // reference, so the C call writes the byte count straight into it.
  const std::string keys(text);  // the C call reads up to a NUL
  return run([&](VarnelSession* s, const char** commit, const char** preedit) {
    return varnel_session_type(s, keys.c_str(), &typed, commit, preedit);
  });
}

Reaction Field::end_word() { return run(varnel_session_reset); }

Reaction Field::drop_word() {
  // Passing no out-pointers means that nothing committed by the reset reaches the Reaction.
  return run([](VarnelSession* s, const char**, const char**) {
    return varnel_session_reset(s, nullptr, nullptr);
  });
}

Reaction Field::apply(const Settings& settings, std::string_view layout) {
  // New settings discard the composition, so it is committed first.
  Reaction r = end_word();
  varnel_session_apply_settings(session_, settings_document(settings, layout).c_str());
  // numbered_ follows the new settings. It is stored after the end_word() Reaction is built, so
  // that Reaction still carries the old value.
  numbered_ = settings[Switch::kNumberPick];
  return r;
}

Reaction Field::set_purpose(Purpose purpose) {
  Reaction r;
  // Only a move into password commits the word; leaving password does not.
  if (purpose == Purpose::kPassword && purpose_ != Purpose::kPassword) r = end_word();
  // Password counts as private too. The private call is made only when crossing between normal and
  // non-normal, so kPrivate to kPassword makes no call.
  const bool was_private = purpose_ != Purpose::kNormal;
  const bool is_private = purpose != Purpose::kNormal;
  if (is_private != was_private) varnel_session_set_private(session_, is_private ? 1 : 0);
  purpose_ = purpose;
  return r;
}

int Field::find_row(std::string_view text) const {
  const int rows = row_count();
  for (int i = 0; i < rows; ++i) {
    const char* row = varnel_session_row(session_, i);
    // Null rows are skipped, and the match is exact byte equality.
    if (row != nullptr && text == row) return i;
  }
  return -1;
}

std::optional<std::string> Field::row(int index) const {
  // Only negative indices are rejected here. For an index past the end, this relies on the C call
  // returning null.
  if (index < 0) return std::nullopt;
  const char* row = varnel_session_row(session_, index);
  if (row == nullptr) return std::nullopt;
  return std::string(row);
}

}  // namespace varnel::frontend
