/*
 * An event loop for the platform layer: events given at construction or by post are taken front
 * first and dispatched to the one registered server, to every registered panel, or to an
 * inspection callback. A name-to-factory registry holds the controller classes, and
 * ClassRegistration ties one name's entry to a scope.
 */
#include "mac/platform/application.hpp"

#include <algorithm>
#include <utility>

#include "mac/platform/input_method_kit.hpp"

namespace varnel::platform {

NSApplication::NSApplication(NSBundle mainBundle, std::deque<SystemEvent> events)
    : mainBundle_(std::move(mainBundle)), events_(std::move(events)) {}

NSApplication::~NSApplication() = default;

void NSApplication::post(SystemEvent event) { events_.push_back(std::move(event)); }

void NSApplication::run() {
  // Events posted while an event is being handled go to the back of the queue and run in the same
  // call; the loop ends only when the queue is empty.
  while (!events_.empty()) {
    SystemEvent event = std::move(events_.front());
    events_.pop_front();
    dispatch(event);
  }
}

void NSApplication::dispatch(SystemEvent& event) {
  struct Visitor {
    NSApplication& app;
    // Connect, disconnect, focus and commit events are dropped while no server is registered.
    void operator()(script::Connect& e) const {
      if (app.server_ != nullptr) app.server_->connect(e.client);
    }
    void operator()(script::Disconnect& e) const {
      if (app.server_ != nullptr) app.server_->disconnect(e.client);
    }
    void operator()(script::KeyDown& e) const {
      if (app.server_ != nullptr) {
        app.server_->key_down(e.client, e.event);
      } else if (auto* responder = dynamic_cast<NSResponder*>(e.client)) {
        responder->keyDown(e.event);
      }
    }
    void operator()(script::FocusLost& e) const {
      if (app.server_ != nullptr) app.server_->focus_lost(e.client);
    }
    void operator()(script::CommitRequest& e) const {
      if (app.server_ != nullptr) app.server_->commit_request(e.client);
    }
    void operator()(script::ChooseRow& e) const {
      for (IMKCandidates* panel : app.panels_) panel->choose_row(e.row);
    }
    void operator()(script::Inspect& e) const {
      if (e.look) e.look(app);
    }
  };
  std::visit(Visitor{*this}, event);
}

void NSApplication::register_controller_class(const std::string& name, ControllerClass make) {
  // Registering a name again replaces its earlier factory.
  classes_.insert_or_assign(name, std::move(make));
}

void NSApplication::unregister_controller_class(const std::string& name) { classes_.erase(name); }

const ControllerClass* NSApplication::controller_class(const std::string& name) const {
  const auto found = classes_.find(name);
  return found == classes_.end() ? nullptr : &found->second;
}

// Only one server is kept; a later registration replaces the earlier one.
void NSApplication::register_server(IMKServer* server) { server_ = server; }

void NSApplication::unregister_server(IMKServer* server) {
  // The slot is cleared only for the server that holds it, so unregistering a replaced server
  // leaves the newer one in place.
  if (server_ == server) server_ = nullptr;
}

void NSApplication::register_panel(IMKCandidates* panel) { panels_.push_back(panel); }

void NSApplication::unregister_panel(IMKCandidates* panel) { std::erase(panels_, panel); }

ClassRegistration::ClassRegistration(NSApplication& application, std::string name,
                                     ControllerClass make)
    : application_(application), name_(std::move(name)) {
  application_.register_controller_class(name_, std::move(make));
}

ClassRegistration::~ClassRegistration() { application_.unregister_controller_class(name_); }

}  // namespace varnel::platform
