// VarnelInputController: the input method's controller, one per client text
// connection. It translates the client's key events into the front-end
// adapter's keys for its own typing field, writes each reaction into the
// client as inserted and marked text, and keeps the shared candidate window
// in step with the rows.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mac/platform/bundle.hpp"
#include "mac/platform/event.hpp"
#include "mac/platform/foundation.hpp"
#include "mac/platform/input_method_kit.hpp"
#include "varnel_frontend.hpp"

namespace varnel::mac {

// A key event of the system as the adapter's key: the Mac's virtual key
// codes of the keys that type no text become their key symbols, the
// private-use characters the system gives function keys are no text, and
// Control, Option and Command are shortcut modifiers.
frontend::KeyEvent key_event_of(const platform::NSEvent& event);

class VarnelInputController : public platform::IMKInputController {
 public:
  // The name the controller class is registered under; the bundle's
  // Info.plist names it for the input-method server.
  static constexpr std::string_view className = "VarnelInputController";

  // What the controller class holds for all its instances. The process
  // entry makes one and keeps it for the life of the process.
  class Class {
   public:
    explicit Class(const platform::NSBundle& bundle) : bundle_(bundle) {}
    Class(const Class&) = delete;
    Class& operator=(const Class&) = delete;

    // The one candidate window of the process, set at start-up.
    platform::IMKCandidates* sharedPanel = nullptr;

    // File path of the bundle's dictionary resource ("words" of type
    // "sqlite"), looked up on first use and kept for every later controller.
    const std::optional<std::string>& dictionaryPath();

    // The word-store failures already told, for every controller.
    frontend::Told told;

   private:
    const platform::NSBundle& bundle_;
    std::once_flag dictionaryPathOnce_;
    std::optional<std::string> dictionaryPath_;
  };

  // initWithServer:delegate:client: — opens the field's session with the
  // bundle's dictionary.
  VarnelInputController(Class& cls, platform::IMKServer* server, platform::NSObject* delegate,
                        platform::NSObject* inputClient);

  bool handle(const platform::NSEvent* event, platform::NSObject* sender) override;
  void deactivateServer(platform::NSObject* sender) override;
  void commitComposition(platform::NSObject* sender) override;
  std::vector<std::string> candidates(platform::NSObject* sender) override;
  void candidateSelected(const platform::NSAttributedString* candidateString) override;

 private:
  // Writes a reaction into the client and the candidate window.
  void show(platform::IMKTextInput& client, const frontend::Reaction& r);
  void showRows();

  Class& class_;
  frontend::Field field_;
  std::vector<std::string> rows_;  // what the candidate window shows
  // No explicit range: the client replaces its marked text or selection.
  platform::NSRange notFound_{platform::NSNotFound, platform::NSNotFound};
};

}  // namespace varnel::mac
