// The input-method process: start-up (connection name, server, the shared
// candidate window) and the application run loop.
#pragma once

#include <string>
#include <string_view>

#include "mac/platform/application.hpp"
#include "mac/platform/bundle.hpp"

namespace varnel::mac {

// The connection name used when the bundle's Info.plist has no usable
// "InputMethodConnectionName"; mac/Info.plist carries the same name.
inline constexpr std::string_view kDefaultConnectionName =
    "org.varnel.inputmethod.Varnel_Connection";

// The bundle's "InputMethodConnectionName" when it is a string, otherwise
// the default name.
std::string connection_name(const platform::NSBundle& bundle);

// Runs the input method in `application` (whose main bundle is the input
// method's bundle) until its run loop ends. Returns the process status.
int input_method_main(platform::NSApplication& application);

}  // namespace varnel::mac
