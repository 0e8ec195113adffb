// Where a Linux front end finds the default dictionary and the user store.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "varnel_frontend.hpp"

namespace varnel::desktop {

// VARNEL_DICTIONARY, else the default dictionary where this build installs
// it, else one under a data folder of the desktop (XDG_DATA_DIRS), so an
// install into another prefix still finds its own.
std::string dictionary_path();

// $XDG_DATA_HOME/varnel, else ~/.local/share/varnel: the store the front ends
// and `varnel user` share. Nothing without either.
std::optional<std::filesystem::path> user_data_folder();

// The word stores a desktop front end opens for each field: the default
// dictionary and the user store in user_data_folder().
frontend::Stores stores();

}  // namespace varnel::desktop
