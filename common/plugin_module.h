// The state both plugin modules share, and their one rule for refusing a load: the
// module's own path must have a length the plugin accepts. A refused module answers
// every export with a failure and touches nothing (POSIX keeps it loaded anyway).
#pragma once
#include <cstdint>

#include "common/settings.h"
#include "platform/module.h"

namespace ox {

struct PluginModule {
  plat::ModuleHandle instance = nullptr;
  bool refused = false;
  ConfigPaths paths = {};  // empty when they could not be formed
};

// The lengths of the module's own path a plugin accepts, and the text of the box the
// export layer shows when a load is refused (none: refused without a word).
struct ModulePathRule {
  uint32_t shortest;
  uint32_t longest;
  const char* refusalText;
  const char* refusalTitle;
};

// Keeps the instance, checks the module path and forms the configuration paths.
// False when the load is refused.
bool AttachPluginModule(PluginModule* module, plat::ModuleHandle self, const ModulePathRule& rule);

}  // namespace ox
