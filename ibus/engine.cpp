#include "engine.hpp"

#include <optional>
#include <string>

#include "varnel_desktop.hpp"

namespace varnel::ibus {
namespace {

// The state of one engine object.
struct Typing {
  Shared* shared = nullptr;
  std::optional<frontend::Field> field;  // opened at the first use
  std::string layout;                    // the layout of its engine
  std::uint64_t generation = 0;          // of the settings applied
  IBusPropList* properties = nullptr;
};

// IBus's key event as the adapter's key. The keyboard layout and Shift are
// already applied to the key symbol.
frontend::KeyEvent translate(guint keyval, guint modifiers) {
  frontend::KeyEvent key;
  key.symbol = keyval;
  if (const gunichar c = ibus_keyval_to_unicode(keyval); c != 0) {
    gchar text[8] = {};
    g_unichar_to_utf8(c, text);
    key.text = text;
  }
  const std::pair<guint, std::uint32_t> masks[] = {
      {IBUS_SHIFT_MASK, frontend::kShift},     {IBUS_LOCK_MASK, frontend::kCapsLock},
      {IBUS_CONTROL_MASK, frontend::kControl}, {IBUS_MOD1_MASK, frontend::kAlt},
      {IBUS_MOD4_MASK, frontend::kSuper},      {IBUS_SUPER_MASK, frontend::kSuper},
      {IBUS_HYPER_MASK, frontend::kHyper},     {IBUS_META_MASK, frontend::kMeta},
      {IBUS_MOD5_MASK, frontend::kAltGraph},
  };
  for (const auto& [mask, modifier] : masks) {
    if ((modifiers & mask) != 0) key.modifiers |= modifier;
  }
  key.release = (modifiers & IBUS_RELEASE_MASK) != 0;
  return key;
}

// Password and PIN fields are password fields; fields that ask for privacy
// are private.
frontend::Purpose purpose_of(guint purpose, guint hints) {
  if (purpose == IBUS_INPUT_PURPOSE_PASSWORD || purpose == IBUS_INPUT_PURPOSE_PIN) {
    return frontend::Purpose::kPassword;
  }
  return (hints & IBUS_INPUT_HINT_PRIVATE) != 0 ? frontend::Purpose::kPrivate
                                                : frontend::Purpose::kNormal;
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
  for (const frontend::SwitchInfo& s : frontend::kSwitches) {
    IBusProperty* property = ibus_property_new(
        s.name, PROP_TYPE_TOGGLE, ibus_text_new_from_static_string(s.label), nullptr, nullptr, TRUE,
        TRUE, settings[s.id] ? PROP_STATE_CHECKED : PROP_STATE_UNCHECKED, nullptr);
    ibus_prop_list_append(list, property);
  }
  return list;
}

// Shows a reaction: the commit, then the preedit, then the rows.
void show(IBusEngine* engine, const frontend::Reaction& r) {
  if (!r.redraw) return;
  if (!r.commit.empty())
    ibus_engine_commit_text(engine, ibus_text_new_from_string(r.commit.c_str()));

  // Underlined, the caret after it. IBus commits a preedit still shown when
  // the field loses focus, is reset or switches engine, so nothing typed is
  // lost even when the engine hears of it only afterwards.
  IBusText* shown = ibus_text_new_from_string(r.preedit.c_str());
  const guint length = ibus_text_get_length(shown);
  if (length > 0) {
    ibus_text_append_attribute(shown, IBUS_ATTR_TYPE_UNDERLINE, IBUS_ATTR_UNDERLINE_SINGLE, 0,
                               length);
  }
  ibus_engine_update_preedit_text_with_mode(engine, shown, length, length > 0 ? TRUE : FALSE,
                                            IBUS_ENGINE_PREEDIT_COMMIT);

  if (r.rows.empty()) {
    ibus_engine_hide_lookup_table(engine);
    return;
  }
  IBusLookupTable* table = ibus_lookup_table_new(static_cast<guint>(r.rows.size()), 0, TRUE, FALSE);
  for (std::size_t i = 0; i < r.rows.size(); ++i) {
    ibus_lookup_table_append_candidate(table, ibus_text_new_from_string(r.rows[i].c_str()));
    // Numbered only when the digits pick rows; otherwise they are typed.
    const std::string label = r.numbered ? std::to_string(i + 1) + "." : std::string(" ");
    ibus_lookup_table_set_label(table, static_cast<guint>(i),
                                ibus_text_new_from_string(label.c_str()));
  }
  ibus_lookup_table_set_cursor_pos(table, static_cast<guint>(r.selected));
  ibus_engine_update_lookup_table(engine, table, TRUE);
}

// The engine's field, opened and set up for the current settings and the
// purpose of the text field.
frontend::Field& ready(IBusEngine* engine) {
  Typing& typing = typing_of(engine);
  Shared& shared = *typing.shared;
  if (!typing.field) {
    const frontend::Stores stores = desktop::stores();
    std::vector<std::string> warnings;
    typing.field.emplace(frontend::Field::open(stores, shared.told, warnings));
    for (const std::string& line : warnings) g_warning("%s", line.c_str());
  }
  frontend::Field& field = *typing.field;
  if (typing.generation != shared.generation) {
    show(engine, field.apply(shared.settings, typing.layout));
    typing.generation = shared.generation;
  }
  guint purpose = 0;
  guint hints = 0;
  ibus_engine_get_content_type(engine, &purpose, &hints);
  show(engine, field.set_purpose(purpose_of(purpose, hints)));
  return field;
}

gboolean process_key_event(IBusEngine* engine, guint keyval, guint /*keycode*/, guint modifiers) {
  const frontend::KeyEvent key = translate(keyval, modifiers);
  if (frontend::passes_untouched(key)) return FALSE;
  const frontend::Reaction r = ready(engine).key(key);
  show(engine, r);
  return r.consumed ? TRUE : FALSE;
}

// Ends the word where IBus has already committed the preedit it showed (focus
// out, reset, engine switch): the session is emptied, its commit dropped.
void drop_word(IBusEngine* engine) {
  Typing& typing = typing_of(engine);
  if (typing.field) show(engine, typing.field->drop_word());
}

void focus_in(IBusEngine* engine) {
  ready(engine);
  Typing& typing = typing_of(engine);
  g_clear_object(&typing.properties);
  typing.properties = make_properties(typing.shared->settings);
  ibus_engine_register_properties(engine, typing.properties);
}

void focus_out(IBusEngine* engine) { drop_word(engine); }
void reset(IBusEngine* engine) { drop_word(engine); }
void disable(IBusEngine* engine) { drop_word(engine); }
void enable(IBusEngine* engine) { ready(engine); }

void set_content_type(IBusEngine* engine, guint /*purpose*/, guint /*hints*/) {
  // The content type is read back from the engine; a field that becomes a
  // password field has its word ended here, before any key.
  if (typing_of(engine).field) ready(engine);
}

// A click on a row of the lookup table. The table is one page holding every
// row, so the index is the row's.
void candidate_clicked(IBusEngine* engine, guint index, guint /*button*/, guint /*state*/) {
  Typing& typing = typing_of(engine);
  if (typing.field && index <= G_MAXINT) {
    show(engine, typing.field->pick(static_cast<int>(index)));
  }
}

// The panel's arrows move the selection like Up and Down.
void move(IBusEngine* engine, bool forward) {
  Typing& typing = typing_of(engine);
  if (typing.field) show(engine, typing.field->move(forward));
}
void cursor_up(IBusEngine* engine) { move(engine, false); }
void cursor_down(IBusEngine* engine) { move(engine, true); }

// A switch flipped in IBus's menu: saved, and applied by every engine of the
// process at its next key.
void property_activate(IBusEngine* engine, const gchar* name, guint state) {
  Typing& typing = typing_of(engine);
  Shared& shared = *typing.shared;
  const std::optional<frontend::Switch> which =
      Settings::find(name == nullptr ? std::string_view() : std::string_view(name));
  if (!which) return;
  const bool on = state == PROP_STATE_CHECKED;
  if (shared.settings[*which] == on) return;
  shared.settings[*which] = on;
  ++shared.generation;
  if (const auto problem = save_settings(shared.settings, shared.settings_path)) {
    g_warning("%s", problem->c_str());
  }
  if (typing.properties != nullptr) {
    IBusProperty* property =
        ibus_prop_list_get(typing.properties, static_cast<guint>(static_cast<std::size_t>(*which)));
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
  typing.layout = frontend::layout_for(name);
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
