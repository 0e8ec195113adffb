// The input method's process entry.
#include "mac/input_method.hpp"
#include "mac/platform/application.hpp"
#include "mac/platform/bundle.hpp"

int main() {
  varnel::platform::NSApplication application(varnel::platform::NSBundle::mainBundle(), {});
  return varnel::mac::input_method_main(application);
}
