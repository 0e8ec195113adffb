// ibus-engine-varnel: the process IBus starts for our engines (from the
// component file, with --ibus). Run by hand without --ibus, it registers the
// component itself, which is how to try a build without installing it.
#include <ibus.h>

#include <cstring>
#include <string>

#include "engine.hpp"

namespace {

constexpr char kComponent[] = "org.freedesktop.IBus.Varnel";
constexpr const char* kEngines[] = {"varnel-phonetic", "varnel-jatiya", "varnel-probhat"};

struct Process {
  varnel::ibus::Shared shared;
  GDBusConnection* connection = nullptr;
  guint next_engine = 0;
};

IBusEngine* create_engine(IBusFactory* /*factory*/, const gchar* name, gpointer data) {
  auto& process = *static_cast<Process*>(data);
  bool ours = false;
  for (const char* engine : kEngines) ours = ours || std::strcmp(engine, name) == 0;
  if (!ours) return nullptr;
  gchar* path = g_strdup_printf("/org/freedesktop/IBus/Engine/Varnel/%u", ++process.next_engine);
  IBusEngine* engine = varnel::ibus::make_engine(process.shared, name, path, process.connection);
  g_free(path);
  return engine;
}

void quit(IBusBus* /*bus*/, gpointer /*data*/) { ibus_quit(); }

// IBus sends its engines' standard error to the daemon's own only when the
// daemon runs with --verbose, so what the engine says also goes to the
// systemd journal where there is one.
GLogWriterOutput write_log(GLogLevelFlags level, const GLogField* fields, gsize count,
                           gpointer /*data*/) {
  if ((level & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING)) != 0) {
    g_log_writer_journald(level, fields, count, nullptr);
  }
  return g_log_writer_default(level, fields, count, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  bool started_by_ibus = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--ibus") == 0 || std::strcmp(argv[i], "-i") == 0) {
      started_by_ibus = true;
    } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      g_print("Usage: %s [--ibus]\nThe Varnel Bengali input method engines for IBus.\n", argv[0]);
      return 0;
    }
  }

  g_set_prgname("ibus-engine-varnel");
  g_log_set_writer_func(write_log, nullptr, nullptr);
  ibus_init();
  IBusBus* bus = ibus_bus_new();
  if (!ibus_bus_is_connected(bus)) {
    g_printerr("ibus-engine-varnel: cannot connect to the IBus daemon\n");
    return 1;
  }
  g_signal_connect(bus, "disconnected", G_CALLBACK(quit), nullptr);

  Process process;
  process.shared.settings_path = varnel::ibus::settings_file();
  varnel::ibus::LoadedSettings loaded = varnel::ibus::load_settings(process.shared.settings_path);
  process.shared.settings = loaded.settings;
  for (const std::string& problem : loaded.problems) g_warning("%s", problem.c_str());
  process.connection = ibus_bus_get_connection(bus);

  IBusFactory* factory = ibus_factory_new(process.connection);
  g_signal_connect(factory, "create-engine", G_CALLBACK(create_engine), &process);

  if (started_by_ibus) {
    ibus_bus_request_name(bus, kComponent, 0);
  } else {
    IBusComponent* component =
        ibus_component_new(kComponent, "Varnel Bengali input methods", VARNEL_VERSION, "MPL-2.0",
                           "Varnel", "", "", "varnel");
    for (const char* name : kEngines) {
      ibus_component_add_engine(component, ibus_engine_desc_new(name, name, "Bengali", "bn",
                                                                "MPL-2.0", "Varnel", "", "us"));
    }
    ibus_bus_register_component(bus, component);
  }
  ibus_main();
  g_object_unref(factory);
  g_object_unref(bus);
  return 0;
}
