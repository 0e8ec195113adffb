// A real ibus-daemon for tests, headless: its own D-Bus session, no panel,
// no XIM, no config service, the component folder of the build (our engine
// program only), and a temporary home. Keys go in through an input context
// of libibus's client side on a private connection, and the context records
// what the application would get (commits) and see (preedit, lookup table).
#pragma once

#include <gio/gio.h>
#include <ibus.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.hpp"

namespace varnel::testing {

// A child process, stopped by its process id (SIGTERM, then SIGKILL).
class Child {
 public:
  Child() = default;
  Child(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
        const std::string& log, bool pipe_stdout = false);
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  Child& operator=(Child&& other) noexcept {
    stop();
    process_ = std::exchange(other.process_, nullptr);
    return *this;
  }

  bool running() const { return process_ != nullptr; }
  // The first line the process prints (waits up to `seconds`).
  std::string read_line(double seconds);
  void stop();

 private:
  GSubprocess* process_ = nullptr;
};

struct DaemonOptions {
  std::string dictionary;  // VARNEL_DICTIONARY for the engine
  std::filesystem::path data_home;
};

class Daemon {
 public:
  // Starts the D-Bus session and ibus-daemon under `root`; `error()` says
  // why when it could not.
  Daemon(const std::filesystem::path& root, const DaemonOptions& options);
  ~Daemon();

  const std::string& error() const { return error_; }
  GDBusConnection* connection() const { return connection_; }
  // Clicks row `index` of the lookup table in the panel, as a user would:
  // the test's connection serves as IBus's panel.
  void click_candidate(guint index);
  // The switches in IBus's menu as the panel last got them: "Name=1" / "Name=0".
  const std::vector<std::string>& properties() const { return properties_; }
  // ibus-daemon's standard error: its log, and the engine's.
  std::string log() const;

 private:
  void record_property(IBusProperty* property);

  std::filesystem::path root_;
  Child dbus_;
  Child ibus_;
  GDBusConnection* connection_ = nullptr;
  IBusPanelService* panel_ = nullptr;
  std::vector<std::string> properties_;
  std::string error_;
};

// One input context of a client application.
class Client {
 public:
  Client(GDBusConnection* connection, guint capabilities);
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  IBusInputContext* ic() const { return ic_; }
  bool ok() const { return ic_ != nullptr; }

  // Switches to `engine` and waits (up to `seconds`) until it answers keys.
  bool use_engine(const std::string& engine, double seconds = 60);
  // Presses and releases a key; the release must never be consumed.
  bool press(guint keyval, guint modifiers = 0);
  // Types each character of `text` as its own key; false if one was not consumed.
  bool type(const std::string& text);
  // Waits until the daemon has handled every request sent so far, then
  // takes in every signal it sent.
  void settle();
  // Runs the main loop until `done` holds, up to `seconds`: for what the
  // engine answers on its own time (a click in the panel).
  bool wait(double seconds, const std::function<bool()>& done);

  std::vector<std::string> commits;
  std::vector<std::string> log;  // "commit X", "preedit X" in order
  std::string preedit;
  bool preedit_underlined = false;
  std::vector<std::string> rows;
  std::vector<std::string> labels;
  int cursor = -1;

 private:
  void show_preedit(IBusText* text, bool visible);

  IBusInputContext* ic_ = nullptr;
};

}  // namespace varnel::testing
