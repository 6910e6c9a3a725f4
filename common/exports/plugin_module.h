// The state both plugin modules share, and their one rule for refusing a load: the
// module's own path must have a length the plugin accepts. A refused module answers
// every export with a failure and touches nothing (POSIX keeps it loaded anyway).
#pragma once
#include <cstdint>

#include "common/settings/config_choice.h"
#include "common/settings/settings.h"
#include "platform/module.h"

namespace ox {

struct PluginModule {
  plat::ModuleHandle instance = nullptr;
  bool refused = false;
  ConfigPaths paths = {};  // empty when they could not be formed; ConfigFilePath is the chosen file
  char besideModule[kPathBufferSize] = {};  // Oxwen.cfg beside the module, the first choice
  ConfigPlace configPlace = ConfigPlace::kBesideModule;
};

// The lengths of the module's own path a plugin accepts, in characters (UTF-16 units),
// and the text of the box the export layer shows when a load is refused (none: refused
// without a word).
struct ModulePathRule {
  uint32_t shortest;
  uint32_t longest;
  const char* refusalText;
  const char* refusalTitle;
};

// Keeps the instance, checks the module path, forms the paths beside the module and
// chooses the configuration file. False when the load is refused.
bool AttachPluginModule(PluginModule* module, plat::ModuleHandle self, const ModulePathRule& rule);

// Chooses the configuration file again with the host's settings file of the record; a
// record that cannot be used keeps the choice. True when the file changed, so that the
// plugin reads its settings from the new one.
bool TakeHostSettingsFile(PluginModule* module, const host::DefaultParamsRecord* record);

}  // namespace ox
