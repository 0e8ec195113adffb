// VarnelInputController: the input method's controller, one per client text
// connection. It turns the client's key events into calls on its own typing
// session (through the C interface only), writes each result into the client
// as inserted and marked text, and keeps the shared candidate window in step
// with the session's rows.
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

struct VarnelSession;

namespace varnel::mac {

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

   private:
    const platform::NSBundle& bundle_;
    std::once_flag dictionaryPathOnce_;
    std::optional<std::string> dictionaryPath_;
  };

  // initWithServer:delegate:client: — creates the session and loads the
  // bundle's dictionary into it.
  VarnelInputController(Class& cls, platform::IMKServer* server, platform::NSObject* delegate,
                        platform::NSObject* inputClient);
  // dealloc — frees the session.
  ~VarnelInputController() override;

  bool handle(const platform::NSEvent* event, platform::NSObject* sender) override;
  void deactivateServer(platform::NSObject* sender) override;
  void commitComposition(platform::NSObject* sender) override;
  std::vector<std::string> candidates(platform::NSObject* sender) override;
  void candidateSelected(const platform::NSAttributedString* candidateString) override;

 private:
  // Runs one session call with the two out-parameters, shows its result and
  // returns whether the call consumed the key.
  template <class Call>
  bool apply(platform::IMKTextInput& client, Call call);
  // Ends the word: the composition is committed as typed.
  void endWord(platform::IMKTextInput& client);
  void show(platform::IMKTextInput& client, const std::string& commit, const std::string& preedit);
  void showRows();

  Class& class_;
  VarnelSession* session_ = nullptr;
  std::vector<std::string> rows_;
  // No explicit range: the client replaces its marked text or selection.
  platform::NSRange notFound_{platform::NSNotFound, platform::NSNotFound};
};

}  // namespace varnel::mac
