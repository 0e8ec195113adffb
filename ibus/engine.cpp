#include "ibus/engine.hpp"

#include <filesystem>
#include <string_view>
#include <utility>

#include "desktop/paths.hpp"
#include "varnel.h"

namespace varnel::ibus {
namespace {

namespace fs = std::filesystem;

// The state of one engine object.
struct Typing {
  Typing() = default;
  ~Typing() { varnel_session_free(session); }
  Typing(const Typing&) = delete;
  Typing& operator=(const Typing&) = delete;

  Shared* shared = nullptr;
  VarnelSession* session = nullptr;
  std::string layout;            // the layout its settings were applied for
  std::uint64_t generation = 0;  // of the settings applied
  bool is_private = false;
  bool is_password = false;
  IBusPropList* properties = nullptr;
};

// Modifiers that make a key a shortcut for the application. Shift, Caps Lock
// and the third level (AltGr, Mod5) are part of the character.
constexpr guint kShortcutModifiers = IBUS_CONTROL_MASK | IBUS_MOD1_MASK | IBUS_MOD4_MASK |
                                     IBUS_SUPER_MASK | IBUS_HYPER_MASK | IBUS_META_MASK;

// A modifier key on its own (Shift before a capital) leaves the word alone.
bool is_modifier(guint keyval) {
  return (keyval >= IBUS_KEY_Shift_L && keyval <= IBUS_KEY_Hyper_R) ||
         (keyval >= IBUS_KEY_ISO_Lock && keyval <= IBUS_KEY_ISO_Level5_Lock) ||
         keyval == IBUS_KEY_Mode_switch || keyval == IBUS_KEY_Num_Lock;
}

// Controls (C0, DEL and C1) never reach the session.
bool is_printable(gunichar c) { return c >= 0x20 && !(c >= 0x7F && c <= 0x9F); }

// Opens a session with the dictionary and the user store. Typing works
// without either; each failure is told once in the daemon's log.
VarnelSession* new_session(Shared& shared) {
  VarnelSession* session = varnel_session_new();
  const std::string dictionary = desktop::dictionary_path();
  if (varnel_session_load_dictionary(session, dictionary.c_str()) == 0 &&
      !std::exchange(shared.told_dictionary, true)) {
    std::error_code ec;
    const char* why =
        fs::exists(dictionary, ec) ? "not a readable Varnel dictionary" : "no such file";
    g_warning("cannot open the dictionary %s (%s): typing goes on without suggestions",
              dictionary.c_str(), why);
  }
  const auto folder = desktop::user_data_folder();
  std::error_code ec;
  if (folder) fs::create_directories(*folder, ec);
  const bool opened =
      folder && !ec && varnel_session_open_user_folder(session, folder->c_str()) != 0;
  if (!opened && !std::exchange(shared.told_user_store, true)) {
    g_warning("cannot open the user store in %s%s%s: typing goes on, nothing is learned",
              folder ? folder->c_str() : "(no XDG_DATA_HOME or HOME)", ec ? ": " : "",
              ec ? ec.message().c_str() : "");
  }
  return session;
}

}  // namespace
}  // namespace varnel::ibus

// The GObject type: IBus's engine class with our typing state attached.
struct VarnelEngine {
  IBusEngine parent;
  varnel::ibus::Typing* typing;
};
struct VarnelEngineClass {
  IBusEngineClass parent;
};

G_DEFINE_TYPE(VarnelEngine, varnel_engine, IBUS_TYPE_ENGINE)

namespace varnel::ibus {
namespace {

Typing& typing_of(IBusEngine* engine) { return *reinterpret_cast<VarnelEngine*>(engine)->typing; }

IBusPropList* make_properties(const Settings& settings) {
  IBusPropList* list = ibus_prop_list_new();
  g_object_ref_sink(list);
  for (std::size_t i = 0; i < kSwitches.size(); ++i) {
    IBusProperty* property = ibus_property_new(
        kSwitches[i].name, PROP_TYPE_TOGGLE, ibus_text_new_from_static_string(kSwitches[i].label),
        nullptr, nullptr, TRUE, TRUE, settings.on[i] ? PROP_STATE_CHECKED : PROP_STATE_UNCHECKED,
        nullptr);
    ibus_prop_list_append(list, property);
  }
  return list;
}

// Shows a session result: the commit, then the preedit, then the rows.
void show(IBusEngine* engine, Typing& typing, const char* commit, const char* preedit) {
  if (commit != nullptr && *commit != '\0') {
    ibus_engine_commit_text(engine, ibus_text_new_from_string(commit));
  }

  // Underlined, the caret after it. IBus commits a preedit still shown when
  // the field loses focus, is reset or switches engine, so nothing typed is
  // lost even when the engine hears of it only afterwards.
  const std::string_view text = preedit == nullptr ? "" : preedit;
  IBusText* shown = ibus_text_new_from_string(std::string(text).c_str());
  const guint length = ibus_text_get_length(shown);
  if (length > 0) {
    ibus_text_append_attribute(shown, IBUS_ATTR_TYPE_UNDERLINE, IBUS_ATTR_UNDERLINE_SINGLE, 0,
                               length);
  }
  ibus_engine_update_preedit_text_with_mode(engine, shown, length, length > 0 ? TRUE : FALSE,
                                            IBUS_ENGINE_PREEDIT_COMMIT);

  const int rows = varnel_session_row_count(typing.session);
  if (rows == 0) {
    ibus_engine_hide_lookup_table(engine);
    return;
  }
  IBusLookupTable* table = ibus_lookup_table_new(static_cast<guint>(rows), 0, TRUE, FALSE);
  const bool number_pick = typing.shared->settings.get("NumberPick");
  for (int i = 0; i < rows; ++i) {
    const char* row = varnel_session_row(typing.session, i);
    ibus_lookup_table_append_candidate(table, ibus_text_new_from_string(row == nullptr ? "" : row));
    // Digits pick rows only with number pick on; otherwise they are typed,
    // and the rows carry no numbers.
    const std::string label = number_pick ? std::to_string(i + 1) + "." : std::string(" ");
    ibus_lookup_table_set_label(table, static_cast<guint>(i),
                                ibus_text_new_from_string(label.c_str()));
  }
  ibus_lookup_table_set_cursor_pos(table,
                                   static_cast<guint>(varnel_session_selected(typing.session)));
  ibus_engine_update_lookup_table(engine, table, TRUE);
}

// Runs one session call and shows its result; true when the key was consumed.
template <class Call>
bool apply(IBusEngine* engine, Typing& typing, Call call) {
  const char* commit = nullptr;
  const char* preedit = nullptr;
  const int result = call(typing.session, &commit, &preedit);
  show(engine, typing, commit, preedit);
  return result != 0;
}

// Ends the word: the composition is committed as typed.
void end_word(IBusEngine* engine, Typing& typing) {
  if (typing.session != nullptr) apply(engine, typing, varnel_session_reset);
}

// Ends the word where IBus has already committed the preedit it showed (focus
// out, reset, engine switch): the session is emptied, its commit dropped.
void drop_word(IBusEngine* engine, Typing& typing) {
  if (typing.session == nullptr) return;
  varnel_session_reset(typing.session, nullptr, nullptr);
  show(engine, typing, nullptr, "");
}

// The engine's typing state with its session open and set up for the
// current settings and the privacy of the field.
Typing& ready(IBusEngine* engine) {
  Typing& typing = typing_of(engine);
  Shared& shared = *typing.shared;
  if (typing.session == nullptr) typing.session = new_session(shared);
  if (typing.generation != shared.generation) {
    // New settings discard the composition, so it is committed first.
    end_word(engine, typing);
    varnel_session_apply_settings(typing.session,
                                  settings_document(shared.settings, typing.layout).c_str());
    typing.generation = shared.generation;
  }
  guint purpose = 0;
  guint hints = 0;
  ibus_engine_get_content_type(engine, &purpose, &hints);
  // Password and PIN fields get the keyboard's own characters, as in the
  // Fcitx5 addon; fields that ask for privacy type Bengali privately (no
  // suggestions, nothing learned).
  const bool is_password =
      purpose == IBUS_INPUT_PURPOSE_PASSWORD || purpose == IBUS_INPUT_PURPOSE_PIN;
  const bool is_private = is_password || (hints & IBUS_INPUT_HINT_PRIVATE) != 0;
  if (is_password && !typing.is_password) end_word(engine, typing);
  typing.is_password = is_password;
  if (is_private != typing.is_private) {
    varnel_session_set_private(typing.session, is_private ? 1 : 0);
    typing.is_private = is_private;
  }
  return typing;
}

gboolean process_key_event(IBusEngine* engine, guint keyval, guint /*keycode*/, guint modifiers) {
  if ((modifiers & IBUS_RELEASE_MASK) != 0 || is_modifier(keyval)) return FALSE;
  Typing& typing = ready(engine);
  if (typing.is_password) return FALSE;
  VarnelSession* session = typing.session;
  const bool has_rows = varnel_session_row_count(session) > 0;

  if ((modifiers & kShortcutModifiers) != 0) {
    end_word(engine, typing);
    return FALSE;
  }
  switch (keyval) {
    case IBUS_KEY_Return:
    case IBUS_KEY_KP_Enter:
      if (has_rows) return apply(engine, typing, varnel_session_accept) ? TRUE : FALSE;
      end_word(engine, typing);
      return FALSE;
    case IBUS_KEY_Up:
    case IBUS_KEY_Down:
    case IBUS_KEY_KP_Up:
    case IBUS_KEY_KP_Down:
      if (has_rows) {
        const int forward = keyval == IBUS_KEY_Down || keyval == IBUS_KEY_KP_Down ? 1 : 0;
        return apply(engine, typing,
                     [forward](VarnelSession* s, const char** commit, const char** preedit) {
                       return varnel_session_move(s, forward, commit, preedit);
                     })
                   ? TRUE
                   : FALSE;
      }
      end_word(engine, typing);
      return FALSE;
    case IBUS_KEY_BackSpace:
      return apply(engine, typing, varnel_session_backspace) ? TRUE : FALSE;
    case IBUS_KEY_Escape:
      return apply(engine, typing, varnel_session_cancel) ? TRUE : FALSE;
    case IBUS_KEY_Tab:
    case IBUS_KEY_ISO_Left_Tab:
    case IBUS_KEY_Home:
    case IBUS_KEY_End:
    case IBUS_KEY_Page_Up:
    case IBUS_KEY_Page_Down:
    case IBUS_KEY_Delete:
    case IBUS_KEY_Left:
    case IBUS_KEY_Right:
      end_word(engine, typing);
      return FALSE;
    default:
      break;
  }

  // The keyboard layout and Shift are already applied to the key symbol.
  const gunichar c = ibus_keyval_to_unicode(keyval);
  if (!is_printable(c)) {
    end_word(engine, typing);
    return FALSE;
  }
  return apply(engine, typing,
               [c](VarnelSession* s, const char** commit, const char** preedit) {
                 return varnel_session_key(s, c, commit, preedit);
               })
             ? TRUE
             : FALSE;
}

void focus_in(IBusEngine* engine) {
  Typing& typing = ready(engine);
  g_clear_object(&typing.properties);
  typing.properties = make_properties(typing.shared->settings);
  ibus_engine_register_properties(engine, typing.properties);
}

void focus_out(IBusEngine* engine) { drop_word(engine, typing_of(engine)); }
void reset(IBusEngine* engine) { drop_word(engine, typing_of(engine)); }
void disable(IBusEngine* engine) { drop_word(engine, typing_of(engine)); }
void enable(IBusEngine* engine) { ready(engine); }

void set_content_type(IBusEngine* engine, guint /*purpose*/, guint /*hints*/) {
  // The content type is read back from the engine; a field that becomes a
  // password field has its word ended here, before any key.
  if (typing_of(engine).session != nullptr) ready(engine);
}

// A click on a row of the lookup table. The table is one page holding every
// row, so the index is the row's.
void candidate_clicked(IBusEngine* engine, guint index, guint /*button*/, guint /*state*/) {
  Typing& typing = typing_of(engine);
  if (typing.session == nullptr ||
      index >= static_cast<guint>(varnel_session_row_count(typing.session))) {
    return;
  }
  apply(engine, typing, [index](VarnelSession* s, const char** commit, const char** preedit) {
    return varnel_session_pick(s, static_cast<int>(index), commit, preedit);
  });
}

// The panel's arrows move the selection like Up and Down.
void move(IBusEngine* engine, int forward) {
  Typing& typing = typing_of(engine);
  if (typing.session == nullptr || varnel_session_row_count(typing.session) == 0) return;
  apply(engine, typing, [forward](VarnelSession* s, const char** commit, const char** preedit) {
    return varnel_session_move(s, forward, commit, preedit);
  });
}
void cursor_up(IBusEngine* engine) { move(engine, 0); }
void cursor_down(IBusEngine* engine) { move(engine, 1); }

// A switch flipped in IBus's menu: saved, and applied by every engine of the
// process at its next key.
void property_activate(IBusEngine* engine, const gchar* name, guint state) {
  Typing& typing = typing_of(engine);
  Shared& shared = *typing.shared;
  const std::size_t index = Settings::index_of(name == nullptr ? "" : name);
  if (index == kSwitches.size()) return;
  const bool on = state == PROP_STATE_CHECKED;
  if (shared.settings.on[index] == on) return;
  shared.settings.on[index] = on;
  ++shared.generation;
  if (!save_settings(shared.settings, shared.settings_path)) {
    g_warning("cannot save the settings to %s", shared.settings_path.c_str());
  }
  if (typing.properties != nullptr) {
    IBusProperty* property = ibus_prop_list_get(typing.properties, static_cast<guint>(index));
    if (property != nullptr) {
      ibus_property_set_state(property, on ? PROP_STATE_CHECKED : PROP_STATE_UNCHECKED);
      ibus_engine_update_property(engine, property);
    }
  }
}

void destroy(IBusObject* object) {
  auto* self = reinterpret_cast<VarnelEngine*>(object);
  if (self->typing != nullptr) {
    g_clear_object(&self->typing->properties);
    delete self->typing;
    self->typing = nullptr;
  }
  IBUS_OBJECT_CLASS(varnel_engine_parent_class)->destroy(object);
}

}  // namespace

IBusEngine* make_engine(Shared& shared, const char* name, const char* object_path,
                        GDBusConnection* connection) {
  IBusEngine* engine =
      ibus_engine_new_with_type(varnel_engine_get_type(), name, object_path, connection);
  Typing& typing = typing_of(engine);
  typing.shared = &shared;
  typing.layout = layout_for(name);
  return engine;
}

}  // namespace varnel::ibus

static void varnel_engine_init(VarnelEngine* self) { self->typing = new varnel::ibus::Typing(); }

static void varnel_engine_class_init(VarnelEngineClass* klass) {
  IBusEngineClass* engine = IBUS_ENGINE_CLASS(klass);
  engine->process_key_event = varnel::ibus::process_key_event;
  engine->focus_in = varnel::ibus::focus_in;
  engine->focus_out = varnel::ibus::focus_out;
  engine->reset = varnel::ibus::reset;
  engine->enable = varnel::ibus::enable;
  engine->disable = varnel::ibus::disable;
  engine->set_content_type = varnel::ibus::set_content_type;
  engine->candidate_clicked = varnel::ibus::candidate_clicked;
  engine->cursor_up = varnel::ibus::cursor_up;
  engine->cursor_down = varnel::ibus::cursor_down;
  engine->property_activate = varnel::ibus::property_activate;
  IBUS_OBJECT_CLASS(klass)->destroy = varnel::ibus::destroy;
}
