// Where the command finds the default dictionary and the sources that rebuild
// it. A program run from the build tree (the binary the build wrote there)
// uses the dictionary and sources of that build; an installed program looks
// only where an install puts things: the data folder of its own prefix
// (beside its bin folder), then the one the build was configured to install
// into.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace varnel::cli {

// Whether this process runs the binary the build wrote into its build tree.
bool run_from_build_tree();

// The default dictionary that exists (see above); nullopt when none does.
std::optional<std::string> default_dictionary();

// Where the default dictionary belongs: the build tree's file for a program
// run from it, else the installed one (of this program's prefix).
std::string default_dictionary_place();

// The sources `varnel dict build` rebuilds the default dictionary from, for
// a program run from the build tree: nullopt for an installed program, which
// has none of them.
struct DictionarySourcePaths {
  std::string words;
  std::string autocorrect;
  std::string suffixes;
  std::vector<std::string> frequencies;  // NAME=FILE
  std::string license;
  std::string snapshot;
  std::string out;
};
std::optional<DictionarySourcePaths> build_tree_sources();

}  // namespace varnel::cli
