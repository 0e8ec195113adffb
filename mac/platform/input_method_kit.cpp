/*
 * Plays the system's part for input controllers: the server keeps one controller per connected
 * client, routes scripted key, focus and commit events to it, and marks the last controller that
 * received a key as current. The candidate window fetches its rows from that current controller
 * and reports choices back to it. The base controller's methods decline keys and offer no
 * candidates.
 */
#include "mac/platform/input_method_kit.hpp"

#include <algorithm>

#include "mac/platform/application.hpp"

namespace varnel::platform {

IMKInputController::IMKInputController(IMKServer* server, NSObject* delegate, NSObject* inputClient)
    : server_(server), delegate_(delegate), client_(inputClient) {}

// Declining by default makes key_down pass the event on to the client's responder.
bool IMKInputController::handle(const NSEvent*, NSObject*) { return false; }

void IMKInputController::deactivateServer(NSObject*) {
  // This call is what stops the candidate window from talking to a deactivated controller; an
  // override that skips it leaves the controller current.
  if (server_ != nullptr) server_->controller_deactivated(this);
}

void IMKInputController::commitComposition(NSObject*) {}

std::vector<std::string> IMKInputController::candidates(NSObject*) { return {}; }

void IMKInputController::candidateSelected(const NSAttributedString*) {}

IMKServer::IMKServer(NSApplication& application, std::string name,
                     std::optional<std::string> bundleIdentifier)
    : application_(application),
      name_(std::move(name)),
      bundleIdentifier_(std::move(bundleIdentifier)) {
  application_.register_server(this);
}

IMKServer::~IMKServer() {
  // current_ is cleared before clear() destroys the controllers, so it never points at a freed
  // one.
  current_ = nullptr;
  controllers_.clear();
  application_.unregister_server(this);
}

IMKInputController* IMKServer::controller_for(NSObject* client) const {
  for (const auto& [c, controller] : controllers_) {
    if (c == client) return controller.get();
  }
  return nullptr;
}

void IMKServer::connect(NSObject* client) {
  // A null or already connected client is ignored, so controllers_ holds at most one entry per
  // client. A missing, non-string or unregistered class name leaves the client without a
  // controller, silently.
  if (client == nullptr || controller_for(client) != nullptr) return;
  const PlistValue* name =
      application_.mainBundle().objectForInfoDictionaryKey("InputMethodServerControllerClass");
  if (name == nullptr || !std::holds_alternative<std::string>(*name)) return;
  const ControllerClass* make = application_.controller_class(std::get<std::string>(*name));
  if (make == nullptr) return;
  std::unique_ptr<IMKInputController> controller = (*make)(this, nullptr, client);
  if (controller != nullptr) controllers_.emplace_back(client, std::move(controller));
}

void IMKServer::disconnect(NSObject* client) {
  const auto found = std::find_if(controllers_.begin(), controllers_.end(),
                                  [client](const auto& entry) { return entry.first == client; });
  if (found == controllers_.end()) return;
  // Cleared before erase destroys the controller.
  if (current_ == found->second.get()) current_ = nullptr;
  controllers_.erase(found);
}

void IMKServer::key_down(NSObject* client, const NSEvent& event) {
  IMKInputController* controller = controller_for(client);
  bool consumed = false;
  if (controller != nullptr) {
    // Set before handle, so a candidate window updated during handle fetches rows from this
    // controller.
    current_ = controller;
    consumed = controller->handle(&event, client);
  }
  // A client with no controller, or whose controller declined, gets the key through keyDown only
  // if it is a responder; otherwise the key is dropped.
  if (!consumed) {
    if (auto* responder = dynamic_cast<NSResponder*>(client)) responder->keyDown(event);
  }
}

void IMKServer::focus_lost(NSObject* client) {
  if (IMKInputController* controller = controller_for(client)) controller->deactivateServer(client);
}

void IMKServer::commit_request(NSObject* client) {
  if (IMKInputController* controller = controller_for(client)) {
    controller->commitComposition(client);
  }
}

void IMKServer::controller_deactivated(IMKInputController* controller) {
  if (current_ == controller) current_ = nullptr;
}

IMKCandidates::IMKCandidates(IMKServer* server, IMKCandidatePanelType panelType)
    : server_(server), panelType_(panelType) {
  // With a null server the window is never registered and never has rows or a controller to report
  // to.
  if (server_ != nullptr) server_->application().register_panel(this);
}

IMKCandidates::~IMKCandidates() {
  if (server_ != nullptr) server_->application().unregister_panel(this);
}

void IMKCandidates::updateCandidates() {
  IMKInputController* controller = server_ == nullptr ? nullptr : server_->current_controller();
  rows_ = controller == nullptr ? std::vector<std::string>() : controller->candidates(this);
}

void IMKCandidates::show(IMKCandidatesLocationHint locationHint) {
  visible_ = true;
  locationHint_ = locationHint;
  ++timesShown_;
}

void IMKCandidates::hide() { visible_ = false; }

void IMKCandidates::choose_row(std::size_t row) {
  // Clicks are ignored on a hidden window, past the rows last fetched by updateCandidates, or when
  // no controller is current.
  if (!visible_ || row >= rows_.size() || server_ == nullptr) return;
  IMKInputController* controller = server_->current_controller();
  if (controller == nullptr) return;
  const NSAttributedString chosen(rows_[row]);
  controller->candidateSelected(&chosen);
}

}  // namespace varnel::platform
