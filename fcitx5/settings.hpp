// The addon's configuration (what Fcitx5's configuration tool shows) and the
// engine settings document it turns into for each input method.
#pragma once

#include <fcitx-config/configuration.h>
#include <fcitx-config/option.h>

#include <string>
#include <string_view>

namespace varnel::fcitx5 {

FCITX_CONFIGURATION(
    Config, fcitx::Option<bool> suggestions{this, "Suggestions", "Show suggestions", true};
    fcitx::Option<bool> autocorrect{this, "Autocorrect", "Offer autocorrections", true};
    fcitx::Option<bool> number_pick{this, "NumberPick",
                                    "Pick a suggestion with the number keys 1 to 9", false};
    fcitx::Option<bool> learn{this, "Learn", "Learn the words I type", true};
    fcitx::Option<bool> plain_preselection{
        this, "PlainPreselection", "Preselect what I typed, not a dictionary spelling", false};
    fcitx::Option<bool> bangla_digits{this, "BengaliDigits", "Type Bengali digits (phonetic)",
                                      false};
    fcitx::Option<bool> danda{this, "Danda", "Full stop types the danda \u0964 (phonetic)", true};
    fcitx::Option<bool> visarga{this, "Visarga", "Colon types the visarga \u0983 (phonetic)", true};
    fcitx::Option<bool> loose{this, "LooseTyping", "Loose typing", true};)

// The engine's layout id for one of our input methods ("varnel-jatiya" ->
// "jatiya"); anything else types phonetically.
std::string layout_for(std::string_view input_method);

// The settings document for varnel_session_apply_settings.
std::string settings_document(const Config& config, std::string_view layout);

}  // namespace varnel::fcitx5
