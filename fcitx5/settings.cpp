/*
 * Copies each configuration option, by hand, into the adapter's settings under its matching
 * switch.
 */
#include "settings.hpp"

namespace varnel::fcitx5 {

frontend::Settings settings_of(const Config& config) {
  using frontend::Switch;
  frontend::Settings settings;
  // Dereferencing an fcitx::Option yields its current value; a switch left out here keeps the
  // Settings default whatever the configuration says.
  settings[Switch::kSuggestions] = *config.suggestions;
  settings[Switch::kAutocorrect] = *config.autocorrect;
  settings[Switch::kNumberPick] = *config.number_pick;
  settings[Switch::kLearn] = *config.learn;
  settings[Switch::kPlainPreselection] = *config.plain_preselection;
  settings[Switch::kBengaliDigits] = *config.bangla_digits;
  settings[Switch::kDanda] = *config.danda;
  settings[Switch::kVisarga] = *config.visarga;
  settings[Switch::kLooseTyping] = *config.loose;
  return settings;
}

}  // namespace varnel::fcitx5
