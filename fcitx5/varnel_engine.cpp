#include "varnel_engine.hpp"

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

#include <memory>
#include <utility>
#include <vector>

#include "varnel_desktop.hpp"

namespace varnel::fcitx5 {
namespace {

constexpr char kConfigFile[] = "conf/varnel.conf";

// Fcitx5's key as the adapter's key. The keyboard layout and Shift are
// already applied to the key symbol.
frontend::KeyEvent translate(const fcitx::Key& key, bool release) {
  frontend::KeyEvent k;
  k.symbol = key.sym();
  if (fcitx::Key::keySymToUnicode(key.sym()) != 0) k.text = fcitx::Key::keySymToUTF8(key.sym());
  const std::pair<fcitx::KeyStates, std::uint32_t> states[] = {
      {fcitx::KeyState::Shift, frontend::kShift},
      {fcitx::KeyState::CapsLock, frontend::kCapsLock},
      {fcitx::KeyState::Ctrl, frontend::kControl},
      {fcitx::KeyState::Alt, frontend::kAlt},
      {fcitx::KeyStates{fcitx::KeyState::Super, fcitx::KeyState::Super2}, frontend::kSuper},
      {fcitx::KeyStates{fcitx::KeyState::Hyper, fcitx::KeyState::Hyper2}, frontend::kHyper},
      {fcitx::KeyState::Meta, frontend::kMeta},
      {fcitx::KeyState::Mod5, frontend::kAltGraph},
  };
  for (const auto& [state, modifier] : states) {
    if (key.states().testAny(state)) k.modifiers |= modifier;
  }
  k.release = release;
  return k;
}

// Password fields are password fields; sensitive ones are private.
frontend::Purpose purpose_of(const fcitx::CapabilityFlags& flags) {
  if (flags.test(fcitx::CapabilityFlag::Password)) return frontend::Purpose::kPassword;
  return flags.test(fcitx::CapabilityFlag::Sensitive) ? frontend::Purpose::kPrivate
                                                      : frontend::Purpose::kNormal;
}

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
  if (!state.field) {
    const frontend::Stores stores = desktop::stores();
    std::vector<std::string> warnings;
    state.field.emplace(frontend::Field::open(stores, told_, warnings));
    for (const std::string& line : warnings) FCITX_WARN() << "varnel: " << line;
  }
  const std::string layout(frontend::layout_for(input_method));
  if (state.layout != layout || state.generation != generation_) {
    show(ic, state.field->apply(settings_of(config_), layout));
    state.layout = layout;
    state.generation = generation_;
  }
  show(ic, state.field->set_purpose(purpose_of(ic.capabilityFlags())));
  return state;
}

void Engine::keyEvent(const fcitx::InputMethodEntry& entry, fcitx::KeyEvent& event) {
  const frontend::KeyEvent key = translate(event.key(), event.isRelease());
  if (frontend::passes_untouched(key)) return;
  fcitx::InputContext& ic = *event.inputContext();
  const frontend::Reaction r = state_for(ic, entry.uniqueName()).field->key(key);
  show(ic, r);
  if (r.consumed) event.filterAndAccept();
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
  if (state.field) show(ic, state.field->end_word());
}

void Engine::pick(fcitx::InputContext& ic, int index, const std::string& text) {
  State& state = *ic.propertyFor(&factory_);
  // A row chosen from a list that is no longer shown changes nothing.
  if (!state.field || state.field->row(index) != text) return;
  show(ic, state.field->pick(index));
}

void Engine::show(fcitx::InputContext& ic, const frontend::Reaction& r) {
  if (!r.redraw) return;
  // The committed text lands in the document before the next composition.
  if (!r.commit.empty()) ic.commitString(r.commit);

  // Underlined, the caret after it. DontCommit: the framework never commits
  // the preedit on its own (on focus out); the session ends the word itself.
  fcitx::Text text;
  if (!r.preedit.empty()) {
    text.append(r.preedit, fcitx::TextFormatFlags{fcitx::TextFormatFlag::Underline,
                                                  fcitx::TextFormatFlag::DontCommit});
    text.setCursor(static_cast<int>(r.preedit.size()));
  }
  fcitx::InputPanel& panel = ic.inputPanel();
  if (ic.capabilityFlags().test(fcitx::CapabilityFlag::Preedit)) {
    panel.setClientPreedit(text);
    panel.setPreedit(fcitx::Text());
  } else {
    panel.setClientPreedit(fcitx::Text());
    panel.setPreedit(text);
  }

  if (r.rows.empty()) {
    panel.setCandidateList(nullptr);
  } else {
    auto list = std::make_unique<fcitx::CommonCandidateList>();
    list->setPageSize(static_cast<int>(r.rows.size()));
    std::vector<std::string> labels;
    for (std::size_t i = 0; i < r.rows.size(); ++i) {
      // Numbered only when the digits pick rows; otherwise they are typed.
      labels.push_back(r.numbered ? std::to_string(i + 1) + ". " : std::string());
      list->append<Candidate>(*this, static_cast<int>(i), r.rows[i]);
    }
    list->setLabels(labels);
    list->setGlobalCursorIndex(r.selected);
    panel.setCandidateList(std::move(list));
  }
  ic.updatePreedit();
  ic.updateUserInterface(fcitx::UserInterfaceComponent::InputPanel);
}

}  // namespace varnel::fcitx5

FCITX_ADDON_FACTORY(varnel::fcitx5::EngineFactory);
