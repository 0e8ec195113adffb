// The IBus engine: one typing session per engine object (IBus makes one for
// each input context that switches to one of our engines), driven through
// the front-end adapter: IBus's events are translated into its keys and
// calls, and every reaction is shown as commit text first, then the preedit
// and the lookup table.
#pragma once

#include <ibus.h>

#include <cstdint>
#include <string>

#include "settings.hpp"
#include "varnel_frontend.hpp"

namespace varnel::ibus {

// What every engine of the process shares: the settings (changed from any
// engine's menu, saved, and applied by each engine at its next key) and the
// failures already told in the log, so each is told once.
struct Shared {
  std::string settings_path;
  Settings settings;
  std::uint64_t generation = 1;
  frontend::Told told;
};

// Makes our engine `name` ("varnel-phonetic", ...) at `object_path`.
IBusEngine* make_engine(Shared& shared, const char* name, const char* object_path,
                        GDBusConnection* connection);

}  // namespace varnel::ibus
