#include "fcitx5/settings.hpp"

#include <nlohmann/json.hpp>

namespace varnel::fcitx5 {

std::string layout_for(std::string_view input_method) {
  if (input_method == "varnel-jatiya") return "jatiya";
  if (input_method == "varnel-probhat") return "probhat";
  return "phonetic";
}

std::string settings_document(const Config& config, std::string_view layout) {
  nlohmann::json document = {
      {"layout", layout},
      {"typing.suggestions", *config.suggestions},
      {"typing.autocorrect", *config.autocorrect},
      {"typing.number_pick", *config.number_pick},
      {"typing.learn", *config.learn},
      {"typing.bangla_digits", *config.bangla_digits},
      {"typing.dari", *config.danda},
      {"typing.visarga", *config.visarga},
      // On here, though the library's own default is off.
      {"typing.loose", *config.loose},
  };
  // Only "plain" switches dictionary preselection off; its absence leaves it on.
  if (*config.plain_preselection) document["typing.preselect"] = "plain";
  return document.dump();
}

}  // namespace varnel::fcitx5
