/*
 * Records the module's handle, whether its load is refused and where its configuration file lives.
 * AttachPluginModule runs at load and chooses a place without the host's file.
 * TakeHostSettingsFile may later choose again once the host names its settings file, and returns
 * true only when the chosen path changed.
 */
#include "common/plugin_module.h"

#include <cstring>

namespace ox {

bool AttachPluginModule(PluginModule* module, plat::ModuleHandle self, const ModulePathRule& rule) {
  module->instance = self;
  char path[kPathBufferSize];
  uint32_t n = plat::GetModulePath(self, path, kPathBufferSize);
  if (n < rule.shortest || n > rule.longest) {
    module->refused = true;
    return false;
  }
  module->refused = false;
  // Paths that do not fit leave both empty; the settings then come from elsewhere or
  // keep their defaults.
  BuildConfigPath(path, &module->paths);
  // Kept apart because ChooseConfigFile overwrites ConfigFilePath with whichever place it picks.
  memcpy(module->besideModule, module->paths.ConfigFilePath, kPathBufferSize);
  module->configPlace = ChooseConfigFile(module->besideModule, nullptr, module->paths.ConfigFilePath);
  return true;
}

bool TakeHostSettingsFile(PluginModule* module, const host::DefaultParamsRecord* record) {
  const char* hostFile = HostSettingsFile(record);
  if (!hostFile) return false;
  char chosen[kPathBufferSize];
  ConfigPlace place = ChooseConfigFile(module->besideModule, hostFile, chosen);
  if (strcmp(chosen, module->paths.ConfigFilePath) == 0) return false;
  memcpy(module->paths.ConfigFilePath, chosen, kPathBufferSize);
  module->configPlace = place;
  return true;
}

}  // namespace ox
