// InputMethodKit of the platform stand-in: the client protocol, the
// input-method server, the controller base class and the candidate window.
//
// The server keeps one controller per client text connection, created from
// the class its bundle's Info.plist names under
// "InputMethodServerControllerClass" and registered with the application
// (NSApplication::register_controller_class). It delivers key events to the
// client's controller and hands declined ones to the client's responder.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "mac/platform/event.hpp"
#include "mac/platform/foundation.hpp"

namespace varnel::platform {

class NSApplication;
class IMKServer;

// The client protocol: the text field an input method writes into. A plain
// string is passed as an NSAttributedString without attributes.
class IMKTextInput {
 public:
  virtual ~IMKTextInput() = default;
  // Inserts `string` in place of `replacementRange`, or of the marked text
  // (else the selection) when the range is {NSNotFound, NSNotFound}.
  virtual void insertText_replacementRange(const NSAttributedString& string,
                                           NSRange replacementRange) = 0;
  // Replaces the marked text (else the selection) with `string` as marked
  // text, the caret or selection at `selectionRange` within it; an empty
  // string removes the marked text.
  virtual void setMarkedText_selectionRange_replacementRange(const NSAttributedString& string,
                                                             NSRange selectionRange,
                                                             NSRange replacementRange) = 0;
};

// The controller base class; the server creates one per client connection.
class IMKInputController : public NSObject {
 public:
  // initWithServer:delegate:client:
  IMKInputController(IMKServer* server, NSObject* delegate, NSObject* inputClient);
  ~IMKInputController() override = default;  // dealloc

  IMKServer* server() const { return server_; }
  NSObject* delegate() const { return delegate_; }
  // The client this controller serves.
  NSObject* client() const { return client_; }

  // handleEvent:client: — YES when the event is consumed.
  virtual bool handle(const NSEvent* event, NSObject* sender);
  // deactivateServer: — the client lost the focus.
  virtual void deactivateServer(NSObject* sender);
  // commitComposition: — the system asks for the composition to be committed.
  virtual void commitComposition(NSObject* sender);
  // candidates: — the rows for the candidate window.
  virtual std::vector<std::string> candidates(NSObject* sender);
  // candidateSelected: — the user chose a row in the candidate window.
  virtual void candidateSelected(const NSAttributedString* candidateString);

 private:
  IMKServer* server_;
  NSObject* delegate_;
  NSObject* client_;
};

class IMKServer : public NSObject {
 public:
  // initWithName:bundleIdentifier: — registers the connection `name` with
  // the application's system side.
  IMKServer(NSApplication& application, std::string name,
            std::optional<std::string> bundleIdentifier);
  ~IMKServer() override;

  NSApplication& application() const { return application_; }
  const std::string& connection_name() const { return name_; }
  const std::optional<std::string>& bundle_identifier() const { return bundleIdentifier_; }

  // What the system does with the server (the application's run loop calls
  // these for its scripted events).
  void connect(NSObject* client);
  void disconnect(NSObject* client);
  void key_down(NSObject* client, const NSEvent& event);
  void focus_lost(NSObject* client);
  void commit_request(NSObject* client);

  // The controller of `client`, or nullptr.
  IMKInputController* controller_for(NSObject* client) const;
  // The controller that last received an event; the candidate window talks
  // to it. nullptr after it deactivated or went away.
  IMKInputController* current_controller() const { return current_; }
  void controller_deactivated(IMKInputController* controller);

 private:
  NSApplication& application_;
  std::string name_;
  std::optional<std::string> bundleIdentifier_;
  std::vector<std::pair<NSObject*, std::unique_ptr<IMKInputController>>> controllers_;
  IMKInputController* current_ = nullptr;
};

using IMKCandidatePanelType = NSUInteger;
inline constexpr IMKCandidatePanelType kIMKSingleColumnScrollingCandidatePanel = 1;

using IMKCandidatesLocationHint = NSUInteger;
inline constexpr IMKCandidatesLocationHint kIMKLocateCandidatesBelowHint = 2;

// The candidate window. It shows the rows it last fetched from the current
// controller through candidates:, and reports the user's choice through
// candidateSelected:.
class IMKCandidates : public NSObject {
 public:
  // initWithServer:panelType:
  IMKCandidates(IMKServer* server, IMKCandidatePanelType panelType);
  ~IMKCandidates() override;

  // Fetches the rows again from the current controller.
  void updateCandidates();
  void show(IMKCandidatesLocationHint locationHint);
  void hide();

  // What the window looks like now.
  IMKCandidatePanelType panel_type() const { return panelType_; }
  bool is_visible() const { return visible_; }
  const std::vector<std::string>& rows() const { return rows_; }
  IMKCandidatesLocationHint location_hint() const { return locationHint_; }
  int times_shown() const { return timesShown_; }

  // The user clicks row `row` of the visible window.
  void choose_row(std::size_t row);

 private:
  IMKServer* server_;
  IMKCandidatePanelType panelType_;
  bool visible_ = false;
  std::vector<std::string> rows_;
  IMKCandidatesLocationHint locationHint_ = 0;
  int timesShown_ = 0;
};

}  // namespace varnel::platform
