// The Fcitx5 input-method addon: one typing session per input context,
// driven through the front-end adapter: Fcitx5's events are translated into
// its keys and calls, and every reaction is shown as commit text first, then
// the preedit and the candidate list.
#pragma once

#include <fcitx/addonfactory.h>
#include <fcitx/addoninstance.h>
#include <fcitx/addonmanager.h>
#include <fcitx/inputcontextproperty.h>
#include <fcitx/inputmethodengine.h>
#include <fcitx/instance.h>

#include <cstdint>
#include <optional>
#include <string>

#include "settings.hpp"
#include "varnel_frontend.hpp"

namespace varnel::fcitx5 {

// The per-input-context state. Fcitx5 makes one for every input context;
// the field inside is opened when the context first types with us.
class State : public fcitx::InputContextProperty {
 public:
  std::optional<frontend::Field> field;
  std::string layout;            // the layout its settings were applied for
  std::uint64_t generation = 0;  // of the configuration those settings came from
};

class Engine : public fcitx::InputMethodEngineV2 {
 public:
  explicit Engine(fcitx::Instance* instance);

  void keyEvent(const fcitx::InputMethodEntry& entry, fcitx::KeyEvent& event) override;
  void activate(const fcitx::InputMethodEntry& entry, fcitx::InputContextEvent& event) override;
  void deactivate(const fcitx::InputMethodEntry& entry, fcitx::InputContextEvent& event) override;
  void reset(const fcitx::InputMethodEntry& entry, fcitx::InputContextEvent& event) override;

  const fcitx::Configuration* getConfig() const override { return &config_; }
  void setConfig(const fcitx::RawConfig& raw) override;
  void reloadConfig() override;

  // Commits row `index` of the candidate list (a click, or select() from a
  // UI) if it still shows `text`.
  void pick(fcitx::InputContext& ic, int index, const std::string& text);

 private:
  // The context's state with its field open (the dictionary and the user
  // store as far as they open: each failure is told once in Fcitx5's log)
  // and set up for `input_method`, the current configuration and the
  // purpose of the field.
  State& state_for(fcitx::InputContext& ic, const std::string& input_method);
  // Ends the context's word, if it has ever typed with us.
  void end_word(fcitx::InputContext& ic);
  void show(fcitx::InputContext& ic, const frontend::Reaction& r);

  fcitx::Instance* instance_;
  Config config_;
  std::uint64_t generation_ = 1;
  frontend::Told told_;
  fcitx::FactoryFor<State> factory_;
};

class EngineFactory : public fcitx::AddonFactory {
 public:
  fcitx::AddonInstance* create(fcitx::AddonManager* manager) override {
    return new Engine(manager->instance());
  }
};

}  // namespace varnel::fcitx5
