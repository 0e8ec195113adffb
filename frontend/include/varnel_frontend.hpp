// The front-end adapter: what every front end of Varnel (IBus, Fcitx5, the
// macOS controller, the browser) does with a typing session, written once on
// top of the C interface (varnel.h) and nothing else.
//
// A front end translates its framework's key event into a KeyEvent (an X11
// key symbol, the text the key types, the modifiers held), hands it to its
// Field, and renders the Reaction it gets back: when `redraw` is set, insert
// `commit` into the document first, then show `preedit` as the composition
// (underlined, the caret after it) and `rows` as the candidate list with row
// `selected` under the cursor, numbered 1 to 9 when `numbered` is set (the
// digits then pick rows); an empty `rows` hides the list. When `consumed` is
// false the key goes on to the application. Every other Field call (a row
// picked in the candidate window, settings, the field's purpose, the end of
// a word on focus loss) answers a Reaction rendered the same way.
//
// The adapter also holds what the front ends would otherwise each keep a
// copy of: the key table (normal and keypad keys bound together), opening a
// session with the dictionary and the user store (a failure told once), the
// settings schema (names, labels, defaults, the settings document), the
// policy for password and private fields, and the layout of each of our
// input methods. It is plain C++20 with no platform dependency, so the
// browser front end compiles it as it is; Field::key is the call a
// JavaScript binding drives.
//
// One Field per text field (input context); calls on one Field must not
// overlap, different Fields are independent.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "varnel.h"

namespace varnel::frontend {

// Key symbols: the X11 values IBus and Fcitx5 hand over. Other platforms
// translate their keys into these; a key that types text needs none.
namespace keysym {
inline constexpr std::uint32_t kNone = 0;
inline constexpr std::uint32_t kBackSpace = 0xff08;
inline constexpr std::uint32_t kTab = 0xff09;
inline constexpr std::uint32_t kReturn = 0xff0d;
inline constexpr std::uint32_t kEscape = 0xff1b;
inline constexpr std::uint32_t kHome = 0xff50;
inline constexpr std::uint32_t kLeft = 0xff51;
inline constexpr std::uint32_t kUp = 0xff52;
inline constexpr std::uint32_t kRight = 0xff53;
inline constexpr std::uint32_t kDown = 0xff54;
inline constexpr std::uint32_t kPageUp = 0xff55;
inline constexpr std::uint32_t kPageDown = 0xff56;
inline constexpr std::uint32_t kEnd = 0xff57;
inline constexpr std::uint32_t kKeypadTab = 0xff89;
inline constexpr std::uint32_t kKeypadEnter = 0xff8d;
inline constexpr std::uint32_t kKeypadHome = 0xff95;
inline constexpr std::uint32_t kKeypadLeft = 0xff96;
inline constexpr std::uint32_t kKeypadUp = 0xff97;
inline constexpr std::uint32_t kKeypadRight = 0xff98;
inline constexpr std::uint32_t kKeypadDown = 0xff99;
inline constexpr std::uint32_t kKeypadPageUp = 0xff9a;
inline constexpr std::uint32_t kKeypadPageDown = 0xff9b;
inline constexpr std::uint32_t kKeypadEnd = 0xff9c;
inline constexpr std::uint32_t kKeypadDelete = 0xff9f;
inline constexpr std::uint32_t kLeftTab = 0xfe20;  // ISO_Left_Tab: Shift+Tab
inline constexpr std::uint32_t kDelete = 0xffff;
inline constexpr std::uint32_t kF5 = 0xffc2;
// Modifier keys pressed on their own: Shift_L .. Hyper_R, the ISO lock and
// level keys (AltGr is ISO_Level3_Shift), Mode_switch and Num_Lock.
inline constexpr std::uint32_t kShiftLeft = 0xffe1;
inline constexpr std::uint32_t kHyperRight = 0xffee;
inline constexpr std::uint32_t kIsoLock = 0xfe01;
inline constexpr std::uint32_t kIsoLevel5Lock = 0xfe13;
inline constexpr std::uint32_t kModeSwitch = 0xff7e;
inline constexpr std::uint32_t kNumLock = 0xff7f;
}  // namespace keysym

// Modifiers held with a key.
enum Modifier : std::uint32_t {
  kShift = 1u << 0,
  kCapsLock = 1u << 1,
  kControl = 1u << 2,
  kAlt = 1u << 3,    // Alt, and Option on the Mac
  kSuper = 1u << 4,  // Super (the logo key), and Command on the Mac
  kHyper = 1u << 5,
  kMeta = 1u << 6,
  kAltGraph = 1u << 7,  // the third level (AltGr)
};
// A key with any of these is a shortcut for the application. Shift, Caps
// Lock and the third level are part of the character.
inline constexpr std::uint32_t kShortcutModifiers = kControl | kAlt | kSuper | kHyper | kMeta;

// One key, as a framework reports it.
struct KeyEvent {
  std::uint32_t symbol = keysym::kNone;
  // What the key types with the keyboard layout and Shift applied (UTF-8);
  // only its first character is typed. Empty for keys that type nothing.
  std::string text = {};
  std::uint32_t modifiers = 0;  // Modifier bits
  bool release = false;
};

// What a call did, to be rendered as the header's opening comment says.
struct Reaction {
  bool consumed = false;
  bool redraw = false;
  std::string commit;
  std::string preedit;
  std::vector<std::string> rows;
  int selected = 0;
  bool numbered = false;
};

// A key release or a modifier pressed on its own: the word is left alone and
// the key goes on to the application, so a front end need not prepare the
// field for it.
bool passes_untouched(const KeyEvent& key);

// The switches every front end offers, in the order their menus show them.
enum class Switch : std::size_t {
  kSuggestions,
  kAutocorrect,
  kNumberPick,
  kLearn,
  kPlainPreselection,
  kBengaliDigits,
  kDanda,
  kVisarga,
  kLooseTyping,
};

struct SwitchInfo {
  Switch id;
  const char* name;   // the key in a settings file, the property or option name
  const char* label;  // what a menu or configuration tool shows
  bool fallback;      // the value when nothing says otherwise
};

inline constexpr std::array<SwitchInfo, 9> kSwitches = {{
    {Switch::kSuggestions, "Suggestions", "Show suggestions", true},
    {Switch::kAutocorrect, "Autocorrect", "Offer autocorrections", true},
    {Switch::kNumberPick, "NumberPick", "Pick a suggestion with the number keys 1 to 9", false},
    {Switch::kLearn, "Learn", "Learn the words I type", true},
    {Switch::kPlainPreselection, "PlainPreselection",
     "Preselect what I typed, not a dictionary spelling", false},
    {Switch::kBengaliDigits, "BengaliDigits", "Type Bengali digits (phonetic)", false},
    {Switch::kDanda, "Danda", "Full stop types the danda \u0964 (phonetic)", true},
    {Switch::kVisarga, "Visarga", "Colon types the visarga \u0983 (phonetic)", true},
    // On in the front ends, though the library's own default is off.
    {Switch::kLooseTyping, "LooseTyping", "Loose typing", true},
}};

constexpr const SwitchInfo& info(Switch s) { return kSwitches[static_cast<std::size_t>(s)]; }

struct Settings {
  std::array<bool, kSwitches.size()> on;  // indexed by Switch

  Settings();  // every switch at its fallback
  bool operator[](Switch s) const { return on[static_cast<std::size_t>(s)]; }
  bool& operator[](Switch s) { return on[static_cast<std::size_t>(s)]; }
  // The switch called `name`, if there is one.
  static std::optional<Switch> find(std::string_view name);
};

// The settings document for varnel_session_apply_settings.
std::string settings_document(const Settings& settings, std::string_view layout);

// The layout id of one of our input methods ("varnel-jatiya" -> "jatiya",
// "varnel-probhat" -> "probhat"); anything else types phonetically.
std::string_view layout_for(std::string_view input_method);

// What the field is for, as far as typing cares. Password fields (and PIN
// fields) get the keyboard's own characters: a composition would show the
// password on screen. A word being composed when the field becomes one is
// committed first. Private fields type Bengali without rows and learn
// nothing.
enum class Purpose { kNormal, kPrivate, kPassword };

// Where a front end keeps its word stores.
struct Stores {
  std::string dictionary = {};   // empty: no dictionary, and nothing is told
  bool user_store = false;       // whether to open the user store
  std::string user_folder = {};  // with user_store: its folder, made if missing; empty when unknown
  const char* no_user_folder = "(unknown)";  // names a folder not known, in the warning
};

// The failures already told, kept per process so each is told once.
struct Told {
  bool dictionary = false;
  bool user_store = false;
};

// One text field's typing session.
class Field {
 public:
  // Takes over `session`.
  explicit Field(VarnelSession* session) : session_(session) {}
  ~Field() { varnel_session_free(session_); }
  Field(Field&& other) noexcept;
  Field& operator=(Field&& other) noexcept;
  Field(const Field&) = delete;
  Field& operator=(const Field&) = delete;

  // Opens a session with the word stores. Typing works without either: each
  // failure goes into `warnings` as one line (what, where, why, and that
  // typing goes on) unless `told` says it was told before.
  static Field open(const Stores& stores, Told& told, std::vector<std::string>& warnings);

  // The key table: Return and Enter accept the selected row, Up and Down
  // move the selection (both only while there are rows; else they end the
  // word), BackSpace takes a key back, Escape drops the word, Tab, the
  // navigation keys and Delete end the word and go on, as do shortcuts and
  // keys that type no character (controls C0, DEL and C1 included). Any
  // other key types its first character.
  Reaction key(const KeyEvent& key);
  // Commits row `index` (a click in the candidate window); an index that is
  // not a row changes nothing.
  Reaction pick(int index);
  // Moves the selection, as Up and Down do (a panel's arrows).
  Reaction move(bool forward);
  // Types the characters of `text` (UTF-8, none a control character) as that
  // many key() calls would, up to and including the first one the session
  // does not consume, and answers as one reaction; `typed` is how many bytes
  // of `text` that was (0 in a password field, which types nothing).
  Reaction type(std::string_view text, std::size_t& typed);
  // Ends the word, committing it as typed (focus loss, reset).
  Reaction end_word();
  // Ends the word where the framework has already committed the
  // composition it showed: nothing is committed again.
  Reaction drop_word();
  // Ends the word, then applies `settings` for `layout`.
  Reaction apply(const Settings& settings, std::string_view layout);
  // Follows the field's purpose (see Purpose).
  Reaction set_purpose(Purpose purpose);

  // The index of the first row showing `text`, or -1.
  int find_row(std::string_view text) const;
  // Row `index`'s text, or nothing.
  std::optional<std::string> row(int index) const;
  int row_count() const { return varnel_session_row_count(session_); }
  Purpose purpose() const { return purpose_; }
  VarnelSession* session() const { return session_; }

 private:
  template <class Call>
  Reaction run(Call call);

  VarnelSession* session_ = nullptr;
  Purpose purpose_ = Purpose::kNormal;
  bool numbered_ = false;
};

// Text helpers for front ends that need characters: the first character of
// UTF-8 `text` (nothing when empty or ill-formed there), and the length of
// UTF-8 `text` in UTF-16 units (where a caret is counted in them).
std::optional<char32_t> first_character(std::string_view text);
std::size_t utf16_length(std::string_view text);

}  // namespace varnel::frontend
