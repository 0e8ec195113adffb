/*
 * Starts the input method and runs it: it makes the controller class known by name, creates the
 * server under the bundle's connection name, and gives the class one shared candidate panel. It
 * then runs the application's loop until that loop ends.
 */
#include "mac/input_method.hpp"

#include <memory>
#include <optional>

#include "mac/platform/input_method_kit.hpp"
#include "mac/varnel_input_controller.hpp"

namespace varnel::mac {

std::string connection_name(const platform::NSBundle& bundle) {
  const platform::PlistValue* name = bundle.objectForInfoDictionaryKey("InputMethodConnectionName");
  // A missing key and a value of another type both fall back to the default name.
  if (name != nullptr && std::holds_alternative<std::string>(*name)) {
    return std::get<std::string>(*name);
  }
  return std::string(kDefaultConnectionName);
}

int input_method_main(platform::NSApplication& application) {
  const platform::NSBundle& bundle = application.mainBundle();

  // The controller class, made known to the runtime by name so the server
  // can create one controller per client connection.
  VarnelInputController::Class controllerClass(bundle);
  // This is declared after controllerClass, so it is destroyed first while the lambda's reference
  // to controllerClass is still valid; its destructor removes the name again.
  const platform::ClassRegistration registration(
      application, std::string(VarnelInputController::className),
      [&controllerClass](platform::IMKServer* server, platform::NSObject* delegate,
                         platform::NSObject* client) {
        return std::make_unique<VarnelInputController>(controllerClass, server, delegate, client);
      });

  platform::IMKServer server(application, connection_name(bundle), bundle.bundleIdentifier());
  platform::IMKCandidates panel(&server, platform::kIMKSingleColumnScrollingCandidatePanel);
  controllerClass.sharedPanel = &panel;

  application.run();

  // The panel is a local that is destroyed on return, so the class must not keep pointing at it.
  controllerClass.sharedPanel = nullptr;
  return 0;
}

}  // namespace varnel::mac
