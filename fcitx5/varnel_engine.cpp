#include "fcitx5/varnel_engine.hpp"

#include <fcitx-config/iniparser.h>
#include <fcitx-utils/capabilityflags.h>
#include <fcitx-utils/key.h>
#include <fcitx-utils/log.h>
#include <fcitx-utils/textformatflags.h>
#include <fcitx/candidatelist.h>
#include <fcitx/inputcontext.h>
#include <fcitx/inputcontextmanager.h>
#include <fcitx/inputpanel.h>
#include <fcitx/text.h>
#include <fcitx/userinterface.h>

#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "desktop/paths.hpp"

namespace varnel::fcitx5 {
namespace {

constexpr char kConfigFile[] = "conf/varnel.conf";

// Modifiers that make a key a shortcut for the application. Shift, Caps Lock
// and the third level (AltGr) are part of the character.
constexpr fcitx::KeyStates kShortcutModifiers{fcitx::KeyState::Ctrl,  fcitx::KeyState::Alt,
                                              fcitx::KeyState::Super, fcitx::KeyState::Super2,
                                              fcitx::KeyState::Hyper, fcitx::KeyState::Hyper2,
                                              fcitx::KeyState::Meta};

// Controls (C0, DEL and C1) never reach the session.
bool is_printable(std::uint32_t c) { return c >= 0x20 && !(c >= 0x7F && c <= 0x9F); }

// One row of the candidate list; choosing it commits that row.
class Candidate : public fcitx::CandidateWord {
 public:
  Candidate(Engine& engine, int index, const std::string& text)
      : fcitx::CandidateWord(fcitx::Text(text)), engine_(engine), index_(index), text_(text) {}

  void select(fcitx::InputContext* ic) const override {
    if (ic == nullptr) return;
    // Picking replaces the candidate list, and with it this word: nothing of
    // it is used after the call.
    Engine& engine = engine_;
    const int index = index_;
    const std::string text = text_;
    engine.pick(*ic, index, text);
  }

 private:
  Engine& engine_;
  int index_;
  std::string text_;
};

}  // namespace

Engine::Engine(fcitx::Instance* instance)
    : instance_(instance), factory_([](fcitx::InputContext&) { return new State(); }) {
  reloadConfig();
  instance_->inputContextManager().registerProperty("varnelState", &factory_);
}

VarnelSession* Engine::new_session() {
  namespace fs = std::filesystem;
  VarnelSession* session = varnel_session_new();
  // Typing works without either: without a dictionary no rows appear,
  // without the user store nothing is learned. Each is told once in the log.
  const std::string dictionary = desktop::dictionary_path();
  if (varnel_session_load_dictionary(session, dictionary.c_str()) == 0 &&
      !std::exchange(told_dictionary_, true)) {
    std::error_code ec;
    FCITX_WARN() << "varnel: cannot open the dictionary " << dictionary << " ("
                 << (fs::exists(dictionary, ec) ? "not a readable Varnel dictionary"
                                                : "no such file")
                 << "): typing goes on without suggestions";
  }
  const auto folder = desktop::user_data_folder();
  std::error_code ec;
  if (folder) fs::create_directories(*folder, ec);
  const bool opened =
      folder && !ec && varnel_session_open_user_folder(session, folder->c_str()) != 0;
  if (!opened && !std::exchange(told_user_store_, true)) {
    FCITX_WARN() << "varnel: cannot open the user store in "
                 << (folder ? folder->string() : std::string("(no XDG_DATA_HOME or HOME)"))
                 << (ec ? ": " + ec.message() : std::string())
                 << ": typing goes on, nothing is learned";
  }
  return session;
}

void Engine::reloadConfig() {
  fcitx::readAsIni(config_, kConfigFile);
  ++generation_;
}

void Engine::setConfig(const fcitx::RawConfig& raw) {
  config_.load(raw, true);
  fcitx::safeSaveAsIni(config_, kConfigFile);
  ++generation_;
}

State& Engine::state_for(fcitx::InputContext& ic, const std::string& input_method) {
  State& state = *ic.propertyFor(&factory_);
  if (state.session == nullptr) state.session = new_session();
  const std::string layout = layout_for(input_method);
  if (state.layout != layout || state.generation != generation_) {
    // New settings discard the composition, so it is committed first.
    end_word(ic, state);
    varnel_session_apply_settings(state.session, settings_document(config_, layout).c_str());
    state.layout = layout;
    state.generation = generation_;
  }
  const bool is_private = ic.capabilityFlags().testAny(
      fcitx::CapabilityFlags{fcitx::CapabilityFlag::PasswordOrSensitive});
  if (is_private != state.is_private) {
    varnel_session_set_private(state.session, is_private ? 1 : 0);
    state.is_private = is_private;
  }
  return state;
}

void Engine::keyEvent(const fcitx::InputMethodEntry& entry, fcitx::KeyEvent& event) {
  if (event.isRelease()) return;
  const fcitx::Key key = event.key();
  // A modifier on its own (Shift before a capital) leaves the word alone.
  if (key.isModifier()) return;

  fcitx::InputContext& ic = *event.inputContext();
  State& state = state_for(ic, entry.uniqueName());
  VarnelSession* session = state.session;
  const bool has_rows = varnel_session_row_count(session) > 0;
  const auto consumed = [&event](bool handled) {
    if (handled) event.filterAndAccept();
  };

  if (key.states().testAny(kShortcutModifiers)) {
    end_word(ic, state);
    return;
  }
  switch (key.sym()) {
    case FcitxKey_Return:
    case FcitxKey_KP_Enter:
      if (has_rows) return consumed(apply(ic, state, varnel_session_accept));
      return end_word(ic, state);
    case FcitxKey_Up:
    case FcitxKey_Down:
      if (has_rows) {
        const int forward = key.sym() == FcitxKey_Down ? 1 : 0;
        return consumed(apply(
            ic, state, [forward](VarnelSession* s, const char** commit, const char** preedit) {
              return varnel_session_move(s, forward, commit, preedit);
            }));
      }
      return end_word(ic, state);
    case FcitxKey_BackSpace:
      return consumed(apply(ic, state, varnel_session_backspace));
    case FcitxKey_Escape:
      return consumed(apply(ic, state, varnel_session_cancel));
    case FcitxKey_Tab:
    case FcitxKey_ISO_Left_Tab:
    case FcitxKey_Home:
    case FcitxKey_End:
    case FcitxKey_Page_Up:
    case FcitxKey_Page_Down:
    case FcitxKey_Delete:
    case FcitxKey_Left:
    case FcitxKey_Right:
      return end_word(ic, state);
    default:
      break;
  }

  // The keyboard layout and Shift are already applied to the key symbol.
  const std::uint32_t c = fcitx::Key::keySymToUnicode(key.sym());
  if (!is_printable(c)) return end_word(ic, state);
  consumed(apply(ic, state, [c](VarnelSession* s, const char** commit, const char** preedit) {
    return varnel_session_key(s, c, commit, preedit);
  }));
}

void Engine::activate(const fcitx::InputMethodEntry& entry, fcitx::InputContextEvent& event) {
  state_for(*event.inputContext(), entry.uniqueName());
}

// Switching input method, losing focus and a reset all end the word: the
// composition is committed as typed, never lost.
void Engine::deactivate(const fcitx::InputMethodEntry&, fcitx::InputContextEvent& event) {
  end_word(*event.inputContext());
}

void Engine::reset(const fcitx::InputMethodEntry&, fcitx::InputContextEvent& event) {
  end_word(*event.inputContext());
}

void Engine::end_word(fcitx::InputContext& ic) {
  State& state = *ic.propertyFor(&factory_);
  if (state.session != nullptr) end_word(ic, state);
}

void Engine::pick(fcitx::InputContext& ic, int index, const std::string& text) {
  State& state = *ic.propertyFor(&factory_);
  // A row chosen from a list that is no longer shown changes nothing.
  if (state.session == nullptr || index < 0) return;
  const char* row = varnel_session_row(state.session, index);
  if (row == nullptr || text != row) return;
  apply(ic, state, [index](VarnelSession* s, const char** commit, const char** preedit) {
    return varnel_session_pick(s, index, commit, preedit);
  });
}

template <class Call>
bool Engine::apply(fcitx::InputContext& ic, State& state, Call call) {
  const char* commit = nullptr;
  const char* preedit = nullptr;
  const int result = call(state.session, &commit, &preedit);
  show(ic, state, commit == nullptr ? std::string() : std::string(commit),
       preedit == nullptr ? std::string() : std::string(preedit));
  return result != 0;
}

void Engine::end_word(fcitx::InputContext& ic, State& state) {
  apply(ic, state, varnel_session_reset);
}

void Engine::show(fcitx::InputContext& ic, State& state, const std::string& commit,
                  const std::string& preedit) {
  // The committed text lands in the document before the next composition.
  if (!commit.empty()) ic.commitString(commit);

  // Underlined, the caret after it. DontCommit: the framework never commits
  // the preedit on its own (on focus out); the session ends the word itself.
  fcitx::Text text;
  if (!preedit.empty()) {
    text.append(preedit, fcitx::TextFormatFlags{fcitx::TextFormatFlag::Underline,
                                                fcitx::TextFormatFlag::DontCommit});
    text.setCursor(static_cast<int>(preedit.size()));
  }
  fcitx::InputPanel& panel = ic.inputPanel();
  if (ic.capabilityFlags().test(fcitx::CapabilityFlag::Preedit)) {
    panel.setClientPreedit(text);
    panel.setPreedit(fcitx::Text());
  } else {
    panel.setClientPreedit(fcitx::Text());
    panel.setPreedit(text);
  }

  const int rows = varnel_session_row_count(state.session);
  if (rows == 0) {
    panel.setCandidateList(nullptr);
  } else {
    auto list = std::make_unique<fcitx::CommonCandidateList>();
    list->setPageSize(rows);
    std::vector<std::string> labels;
    for (int i = 0; i < rows; ++i) {
      // Digits pick rows only with number pick on; otherwise they are typed.
      labels.push_back(*config_.number_pick ? std::to_string(i + 1) + ". " : std::string());
      const char* row = varnel_session_row(state.session, i);
      list->append<Candidate>(*this, i, row == nullptr ? std::string() : std::string(row));
    }
    list->setLabels(labels);
    list->setGlobalCursorIndex(varnel_session_selected(state.session));
    panel.setCandidateList(std::move(list));
  }
  ic.updatePreedit();
  ic.updateUserInterface(fcitx::UserInterfaceComponent::InputPanel);
}

}  // namespace varnel::fcitx5

FCITX_ADDON_FACTORY(varnel::fcitx5::EngineFactory);
