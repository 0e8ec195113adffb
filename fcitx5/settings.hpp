// The addon's configuration (what Fcitx5's configuration tool shows): the
// adapter's switches as typed options, each with the adapter's name, label
// and default.
#pragma once

#include <fcitx-config/configuration.h>
#include <fcitx-config/option.h>

#include "varnel_frontend.hpp"

namespace varnel::fcitx5 {

namespace option {
using frontend::Switch;
// The stored key, the label and the default of each option all come from the adapter's entry for
// its switch, so the configuration and the adapter share one name per switch.
constexpr const char* name(Switch s) { return frontend::info(s).name; }
constexpr const char* label(Switch s) { return frontend::info(s).label; }
// Used as each Option's default value, the one it holds when the configuration file gives none.
constexpr bool fallback(Switch s) { return frontend::info(s).fallback; }
}  // namespace option

// Each Option registers itself with the Config through `this` and is passed its name, label and
// default from the switch it stands for. The member names do not always match the switch names:
// bangla_digits stands for kBengaliDigits and loose for kLooseTyping. settings_of pairs them by
// hand, so an option added here has no effect on typing until settings_of also copies it.
FCITX_CONFIGURATION(
    Config, fcitx::Option<bool> suggestions{this, option::name(option::Switch::kSuggestions),
                                            option::label(option::Switch::kSuggestions),
                                            option::fallback(option::Switch::kSuggestions)};
    fcitx::Option<bool> autocorrect{this, option::name(option::Switch::kAutocorrect),
                                    option::label(option::Switch::kAutocorrect),
                                    option::fallback(option::Switch::kAutocorrect)};
    fcitx::Option<bool> number_pick{this, option::name(option::Switch::kNumberPick),
                                    option::label(option::Switch::kNumberPick),
                                    option::fallback(option::Switch::kNumberPick)};
    fcitx::Option<bool> learn{this, option::name(option::Switch::kLearn),
                              option::label(option::Switch::kLearn),
                              option::fallback(option::Switch::kLearn)};
    fcitx::Option<bool> plain_preselection{this, option::name(option::Switch::kPlainPreselection),
                                           option::label(option::Switch::kPlainPreselection),
                                           option::fallback(option::Switch::kPlainPreselection)};
    fcitx::Option<bool> bangla_digits{this, option::name(option::Switch::kBengaliDigits),
                                      option::label(option::Switch::kBengaliDigits),
                                      option::fallback(option::Switch::kBengaliDigits)};
    fcitx::Option<bool> danda{this, option::name(option::Switch::kDanda),
                              option::label(option::Switch::kDanda),
                              option::fallback(option::Switch::kDanda)};
    fcitx::Option<bool> visarga{this, option::name(option::Switch::kVisarga),
                                option::label(option::Switch::kVisarga),
                                option::fallback(option::Switch::kVisarga)};
    fcitx::Option<bool> loose{this, option::name(option::Switch::kLooseTyping),
                              option::label(option::Switch::kLooseTyping),
                              option::fallback(option::Switch::kLooseTyping)};)

// The adapter's settings the configuration holds.
frontend::Settings settings_of(const Config& config);

}  // namespace varnel::fcitx5
