// NSApplication of the platform stand-in: the process's run loop and the
// class runtime the input-method server instantiates controllers from.
//
// The run loop takes its events from a script instead of the window server:
// client connections opening and closing, key events for a client, focus
// loss, the system's request to commit, a mouse choice in the candidate
// window, and inspection points where a test looks at the process from
// inside. run() returns when the script is exhausted.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "mac/platform/bundle.hpp"
#include "mac/platform/event.hpp"
#include "mac/platform/foundation.hpp"

namespace varnel::platform {

class IMKServer;
class IMKCandidates;
class IMKInputController;
class NSApplication;

namespace script {

struct Connect {
  NSObject* client;
};
struct Disconnect {
  NSObject* client;
};
struct KeyDown {
  NSObject* client;
  NSEvent event;
};
struct FocusLost {
  NSObject* client;
};
struct CommitRequest {
  NSObject* client;
};
// The user clicks a row of the candidate window.
struct ChooseRow {
  std::size_t row;
};
struct Inspect {
  std::function<void(NSApplication&)> look;
};

}  // namespace script

using SystemEvent =
    std::variant<script::Connect, script::Disconnect, script::KeyDown, script::FocusLost,
                 script::CommitRequest, script::ChooseRow, script::Inspect>;

// A registered controller class: creates an instance the way
// initWithServer:delegate:client: does.
using ControllerClass = std::function<std::unique_ptr<IMKInputController>(
    IMKServer* server, NSObject* delegate, NSObject* client)>;

class NSApplication : public NSObject {
 public:
  NSApplication(NSBundle mainBundle, std::deque<SystemEvent> events);
  ~NSApplication() override;

  const NSBundle& mainBundle() const { return mainBundle_; }

  // Runs the event loop until the script is exhausted.
  void run();

  // Adds an event at the end of the script.
  void post(SystemEvent event);

  // The class runtime: the server looks controller classes up by name.
  void register_controller_class(const std::string& name, ControllerClass make);
  void unregister_controller_class(const std::string& name);
  const ControllerClass* controller_class(const std::string& name) const;

  // The registered input-method server (nullptr before one exists) and the
  // candidate windows, for the run loop and for inspection.
  IMKServer* server() const { return server_; }
  const std::vector<IMKCandidates*>& panels() const { return panels_; }

  void register_server(IMKServer* server);
  void unregister_server(IMKServer* server);
  void register_panel(IMKCandidates* panel);
  void unregister_panel(IMKCandidates* panel);

 private:
  void dispatch(SystemEvent& event);

  NSBundle mainBundle_;
  std::deque<SystemEvent> events_;
  std::map<std::string, ControllerClass> classes_;
  IMKServer* server_ = nullptr;
  std::vector<IMKCandidates*> panels_;
};

// Keeps a controller class registered for the life of the object.
class ClassRegistration {
 public:
  ClassRegistration(NSApplication& application, std::string name, ControllerClass make);
  ~ClassRegistration();
  ClassRegistration(const ClassRegistration&) = delete;
  ClassRegistration& operator=(const ClassRegistration&) = delete;

 private:
  NSApplication& application_;
  std::string name_;
};

}  // namespace varnel::platform
