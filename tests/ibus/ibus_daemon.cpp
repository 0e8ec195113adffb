/*
 * Runs a private D-Bus session bus and an ibus-daemon inside a scratch directory, then acts both
 * as the IBus panel and as an input-context client so tests can drive an engine and see what it
 * sends back. Child wraps one spawned process with its environment, a stderr log and optional
 * stdout reading; Daemon starts the bus, reads its address, starts ibus-daemon, connects, and
 * registers the panel that records engine properties. Client creates an input context on that
 * connection and copies every commit, preedit and lookup-table signal into public fields. Signals
 * arrive only while the default main context is iterated, which wait_for and Client::settle do.
 */
#include "ibus/ibus_daemon.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace varnel::testing {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Runs the main context until `done` holds or `seconds` have passed.
template <class Done>
bool wait_for(double seconds, Done done) {
  // The condition is checked before the deadline, so one that already holds returns true even with
  // zero seconds.
  const auto until = Clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (Clock::now() > until) return false;
    // Dispatches every pending event without blocking; the call returns TRUE as long as it
    // dispatched something.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    // Sleeps between polls so waiting does not spin the CPU.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

std::string text_of(IBusText* text) {
  // A null text, or one without a string, reads as the empty string.
  const char* s = text == nullptr ? nullptr : ibus_text_get_text(text);
  return s == nullptr ? std::string() : std::string(s);
}

}  // namespace

// A failed spawn leaves process_ null and drops the error, so read_line and stop then return at
// once.
Child::Child(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
             const std::string& log, bool pipe_stdout) {
  GSubprocessLauncher* launcher = g_subprocess_launcher_new(
      pipe_stdout ? G_SUBPROCESS_FLAGS_STDOUT_PIPE : G_SUBPROCESS_FLAGS_NONE);
  for (const auto& [name, value] : env) {
    g_subprocess_launcher_setenv(launcher, name.c_str(), value.c_str(), TRUE);
  }
  g_subprocess_launcher_set_stderr_file_path(launcher, log.c_str());
  std::vector<const char*> args;
  for (const auto& a : argv) args.push_back(a.c_str());
  // spawnv needs a null-terminated argv; the pointers point into argv, which outlives the call.
  args.push_back(nullptr);
  GError* error = nullptr;
  process_ = g_subprocess_launcher_spawnv(launcher, args.data(), &error);
  if (error != nullptr) g_error_free(error);
  g_object_unref(launcher);
}

Child::~Child() { stop(); }

// Reads one byte at a time without blocking until a newline, end of stream, a real error or the
// deadline, returning the text without its newline, or a partial line on timeout.
std::string Child::read_line(double seconds) {
  if (process_ == nullptr) return {};
  GInputStream* out = g_subprocess_get_stdout_pipe(process_);
  if (out == nullptr) return {};
  std::string line;
  const auto until = Clock::now() + std::chrono::duration<double>(seconds);
  g_pollable_input_stream_is_readable(G_POLLABLE_INPUT_STREAM(out));
  while (Clock::now() < until) {
    char c = 0;
    GError* error = nullptr;
    const gssize n = g_pollable_input_stream_read_nonblocking(G_POLLABLE_INPUT_STREAM(out), &c, 1,
                                                              nullptr, &error);
    if (error != nullptr) {
      const bool again = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_WOULD_BLOCK);
      g_error_free(error);
      if (!again) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      continue;
    }
    // A zero-byte read is end of stream.
    if (n <= 0 || c == '\n') break;
    line += c;
  }
  return line;
}

void Child::stop() {
  if (process_ == nullptr) return;
  // The identifier is the pid as a string and is null once the process has exited.
  if (const char* pid = g_subprocess_get_identifier(process_); pid != nullptr) {
    ::kill(static_cast<pid_t>(std::stol(pid)), SIGTERM);
    // Gives the child ten seconds to exit on SIGTERM before forcing it.
    if (!wait_for(10, [this] { return g_subprocess_get_identifier(process_) == nullptr; })) {
      g_subprocess_force_exit(process_);
    }
    g_subprocess_wait(process_, nullptr, nullptr);
  }
  // Clearing process_ makes a second stop, such as the destructor's after an explicit call, return
  // early.
  g_clear_object(&process_);
}

Daemon::Daemon(const fs::path& root, const DaemonOptions& options) : root_(root) {
  for (const char* dir : {"home", "config", "cache", "runtime"}) fs::create_directories(root / dir);
  ::chmod((root / "runtime").c_str(), 0700);
  // Home, config, cache and runtime all point into root, so the daemons touch no files outside it.
  std::map<std::string, std::string> env = {
      {"HOME", (root / "home").string()},
      {"XDG_CONFIG_HOME", (root / "config").string()},
      {"XDG_CACHE_HOME", (root / "cache").string()},
      {"XDG_RUNTIME_DIR", (root / "runtime").string()},
      {"XDG_DATA_HOME", options.data_home.string()},
      {"VARNEL_DICTIONARY", options.dictionary},
      {"IBUS_COMPONENT_PATH", VARNEL_IBUS_COMPONENT_DIR},
  };

  // A session bus that starts no services of its own (no portal, no
  // second daemon from the system's service files).
  std::ofstream(root / "session.conf")
      << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
         " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
         "<busconfig>\n  <type>session</type>\n  <listen>unix:dir="
      << (root / "runtime").string()
      << "</listen>\n  <auth>EXTERNAL</auth>\n  <policy context=\"default\">\n"
         "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
         "    <allow eavesdrop=\"true\"/>\n    <allow own=\"*\"/>\n  </policy>\n</busconfig>\n";
  // --print-address=1 writes the bus address to stdout, which is piped so read_line can take it.
  dbus_ = Child({"dbus-daemon", "--config-file=" + (root / "session.conf").string(), "--nofork",
                 "--print-address=1"},
                env, (root / "dbus.log").string(), true);
  const std::string session = dbus_.read_line(60);
  // An empty line means the bus printed nothing before the timeout or closed its output.
  if (session.empty()) {
    error_ = "dbus-daemon did not start (is the dbus package installed?)";
    return;
  }
  // ibus-daemon, started next, joins this bus.
  env["DBUS_SESSION_BUS_ADDRESS"] = session;

  const fs::path socket = root / "ibus.sock";
  const std::string address = "unix:path=" + socket.string();
  ibus_ = Child({"ibus-daemon", "--panel=disable", "--emoji-extension=disable", "--config=disable",
                 "--cache=none", "--verbose", "--address=" + address},
                env, (root / "ibus.log").string());
  GError* error = nullptr;
  // Waits for the socket file, then tries to connect; the error is cleared on each try, so only
  // the last failure is reported.
  const bool up = wait_for(60, [&] {
    if (!fs::exists(socket)) return false;
    g_clear_error(&error);
    connection_ = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    return connection_ != nullptr;
  });
  if (!up) {
    // The ibus log is appended so a failed start shows the daemon's own output.
    error_ = "ibus-daemon did not answer at " + address +
             (error != nullptr ? std::string(": ") + error->message : std::string()) +
             "; its log:\n" + log();
    g_clear_error(&error);
    return;
  }
  // The panel, before any input context is focused, so that the daemon
  // tells it which context has the focus.
  panel_ = ibus_panel_service_new(connection_);
  g_signal_connect_swapped(panel_, "register-properties",
                           G_CALLBACK(+[](Daemon* d, IBusPropList* list) {
                             // register-properties carries the full list, so the old entries are
                             // dropped before the new ones are recorded.
                             d->properties_.clear();
                             // ibus_prop_list_get returns null past the end, which ends the loop.
                             for (guint i = 0; IBusProperty* p = ibus_prop_list_get(list, i); ++i) {
                               d->record_property(p);
                             }
                           }),
                           this);
  g_signal_connect_swapped(panel_, "update-property",
                           G_CALLBACK(+[](Daemon* d, IBusProperty* p) { d->record_property(p); }),
                           this);
  // Claims the panel's well-known name so the daemon sends panel calls to panel_; the timeout is
  // in milliseconds.
  GVariant* owner = g_dbus_connection_call_sync(
      connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
      "RequestName", g_variant_new("(su)", IBUS_SERVICE_PANEL, 0u), G_VARIANT_TYPE("(u)"),
      G_DBUS_CALL_FLAGS_NONE, 30000, nullptr, &error);
  if (owner == nullptr) {
    error_ = std::string("cannot serve as the panel: ") + error->message;
    g_clear_error(&error);
    return;
  }
  g_variant_unref(owner);
}

// Keeps one "key=1" or "key=0" entry per key; for example, an existing "mode=0" becomes "mode=1"
// in place when mode is checked, and the list keeps its order.
void Daemon::record_property(IBusProperty* property) {
  const std::string key = ibus_property_get_key(property);
  const std::string item =
      key + "=" + (ibus_property_get_state(property) == PROP_STATE_CHECKED ? "1" : "0");
  for (auto& known : properties_) {
    // Matching on key plus "=" keeps key "a" from matching an entry for "ab".
    if (known.compare(0, key.size() + 1, key + "=") == 0) {
      known = item;
      return;
    }
  }
  properties_.push_back(item);
}

void Daemon::click_candidate(guint index) {
  // Reports a click on the candidate at index with button 1 and no modifier state.
  ibus_panel_service_candidate_clicked(panel_, index, 1, 0);
}

// Tears down in reverse order of setup: panel and connection first, then ibus-daemon before the
// bus it runs on.
Daemon::~Daemon() {
  if (panel_ != nullptr) {
    ibus_object_destroy(IBUS_OBJECT(panel_));
    g_clear_object(&panel_);
  }
  if (connection_ != nullptr) {
    g_dbus_connection_close_sync(connection_, nullptr, nullptr);
    g_clear_object(&connection_);
  }
  // The engine quits when ibus-daemon goes away.
  ibus_.stop();
  dbus_.stop();
}

std::string Daemon::log() const {
  // Returns the whole ibus-daemon stderr log, empty if the file cannot be read.
  std::ifstream in(root_ / "ibus.log");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

Client::Client(GDBusConnection* connection, guint capabilities) {
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(
      connection, "org.freedesktop.IBus", "/org/freedesktop/IBus", "org.freedesktop.IBus",
      "CreateInputContext", g_variant_new("(s)", "varnel-test"), G_VARIANT_TYPE("(o)"),
      G_DBUS_CALL_FLAGS_NONE, 30000, nullptr, &error);
  // On failure the test is marked failed and ic_ stays null.
  if (reply == nullptr) {
    ADD_FAILURE() << "CreateInputContext: " << error->message;
    g_error_free(error);
    return;
  }
  const gchar* path = nullptr;
  // "&o" borrows the path from reply, so the context is created before reply is released.
  g_variant_get(reply, "(&o)", &path);
  ic_ = ibus_input_context_new(path, connection, nullptr, &error);
  g_variant_unref(reply);
  if (ic_ == nullptr) {
    ADD_FAILURE() << "input context: " << error->message;
    g_error_free(error);
    return;
  }

  g_signal_connect(ic_, "commit-text",
                   G_CALLBACK(+[](IBusInputContext*, IBusText* text, Client* c) {
                     c->commits.push_back(text_of(text));
                     c->log.push_back("commit " + text_of(text));
                   }),
                   this);
  g_signal_connect(ic_, "update-preedit-text",
                   G_CALLBACK(+[](IBusInputContext*, IBusText* text, guint, gboolean visible,
                                  Client* c) { c->show_preedit(text, visible); }),
                   this);
  // Both preedit signals update the same fields, whichever one the daemon sends.
  g_signal_connect(ic_, "update-preedit-text-with-mode",
                   G_CALLBACK(+[](IBusInputContext*, IBusText* text, guint, gboolean visible, guint,
                                  Client* c) { c->show_preedit(text, visible); }),
                   this);
  g_signal_connect(ic_, "hide-preedit-text",
                   G_CALLBACK(+[](IBusInputContext*, Client* c) { c->preedit.clear(); }), this);
  g_signal_connect(
      ic_, "update-lookup-table",
      G_CALLBACK(+[](IBusInputContext*, IBusLookupTable* table, gboolean visible, Client* c) {
        // Every update starts from empty, and a hidden or null table leaves rows and labels empty
        // with cursor -1.
        c->rows.clear();
        c->labels.clear();
        c->cursor = -1;
        if (!visible || table == nullptr) return;
        for (guint i = 0; i < ibus_lookup_table_get_number_of_candidates(table); ++i) {
          c->rows.push_back(text_of(ibus_lookup_table_get_candidate(table, i)));
          c->labels.push_back(text_of(ibus_lookup_table_get_label(table, i)));
        }
        // The cursor is the table's cursor position, read after its candidates.
        c->cursor = static_cast<int>(ibus_lookup_table_get_cursor_pos(table));
      }),
      this);
  g_signal_connect(ic_, "hide-lookup-table", G_CALLBACK(+[](IBusInputContext*, Client* c) {
                     c->rows.clear();
                     c->labels.clear();
                     c->cursor = -1;
                   }),
                   this);
  // Capabilities are set before focus in, and settle delivers the signals focus in produces.
  ibus_input_context_set_capabilities(ic_, capabilities);
  ibus_input_context_focus_in(ic_);
  settle();
}

Client::~Client() {
  if (ic_ == nullptr) return;
  ibus_proxy_destroy(IBUS_PROXY(ic_));
  g_object_unref(ic_);
}

void Client::show_preedit(IBusText* text, bool visible) {
  preedit = visible ? text_of(text) : std::string();
  // The underline flag is set when any attribute is a single underline, even when the preedit is
  // hidden.
  preedit_underlined = false;
  if (IBusAttrList* attrs = text == nullptr ? nullptr : text->attrs) {
    for (guint i = 0; IBusAttribute* a = ibus_attr_list_get(attrs, i); ++i) {
      if (ibus_attribute_get_attr_type(a) == IBUS_ATTR_TYPE_UNDERLINE &&
          ibus_attribute_get_value(a) == IBUS_ATTR_UNDERLINE_SINGLE) {
        preedit_underlined = true;
      }
    }
  }
  // log keeps commits and preedits in arrival order, so tests can check their sequence.
  log.push_back("preedit " + preedit);
}

bool Client::use_engine(const std::string& engine, double seconds) {
  const auto current = [&] {
    IBusEngineDesc* desc = ibus_input_context_get_engine(ic_);
    return desc != nullptr && engine == ibus_engine_desc_get_name(desc);
  };
  // IBus's engine is global: a new field may get it on focus in. Asking
  // for it again would make the daemon replace it while keys arrive.
  if (current()) return true;
  ibus_input_context_set_engine(ic_, engine.c_str());
  // Polls until the context reports the requested engine or the time runs out.
  return wait_for(seconds, current);
}

bool Client::press(guint keyval, guint modifiers) {
  // Sends the press and then the release; only the press's result is returned, and an engine that
  // consumes the release fails the test.
  const bool consumed = ibus_input_context_process_key_event(ic_, keyval, 0, modifiers) != FALSE;
  const bool release =
      ibus_input_context_process_key_event(ic_, keyval, 0, modifiers | IBUS_RELEASE_MASK) != FALSE;
  EXPECT_FALSE(release) << "release of " << keyval;
  settle();
  return consumed;
}

bool Client::type(const std::string& text) {
  bool all = true;
  for (char c : text) {
    // Each byte becomes a key on its own, so a multi-byte UTF-8 character would be sent as several
    // key presses.
    const bool consumed = press(ibus_unicode_to_keyval(static_cast<unsigned char>(c)));
    EXPECT_TRUE(consumed) << "key " << c;
    // Keeps typing after a key that was not consumed, but then returns false.
    all = all && consumed;
  }
  return all;
}

bool Client::wait(double seconds, const std::function<bool()>& done) {
  return wait_for(seconds, done);
}

void Client::settle() {
  // A reply comes after every signal the daemon sent before it.
  ibus_input_context_get_engine(ic_);
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

}  // namespace varnel::testing
