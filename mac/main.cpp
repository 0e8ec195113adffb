// The input method's process entry. On the platform stand-in the system's
// events come as a text script (text_script.hpp) on standard input, or from
// the file named as the only argument; the run ends with the script.
#include <fstream>
#include <iostream>

#include "mac/input_method.hpp"
#include "mac/platform/application.hpp"
#include "mac/platform/bundle.hpp"
#include "mac/platform/text_script.hpp"

int main(int argc, char** argv) {
  if (argc > 2) {
    std::cerr << "usage: VarnelInputMethod [SCRIPT]\n";
    return 2;
  }
  std::ifstream file;
  if (argc == 2) {
    file.open(argv[1]);
    if (!file) {
      std::cerr << "VarnelInputMethod: cannot read " << argv[1] << "\n";
      return 2;
    }
  }
  varnel::Result<varnel::platform::TextScript> script =
      varnel::platform::TextScript::parse(argc == 2 ? file : std::cin, std::cout);
  if (!script) {
    std::cerr << "VarnelInputMethod: " << script.error() << "\n";
    return 2;
  }
  varnel::platform::NSApplication application(varnel::platform::NSBundle::mainBundle(),
                                              script->take_events());
  return varnel::mac::input_method_main(application);
}
