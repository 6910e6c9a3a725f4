#include "common/exports/plugin_module.h"

#include <cstring>

#include "common/text/text_forms.h"

namespace ox {

bool AttachPluginModule(PluginModule* module, plat::ModuleHandle self, const ModulePathRule& rule) {
  module->instance = self;
  char path[kPathBufferSize];
  uint32_t n = plat::GetModulePath(self, path, kPathBufferSize);
  // A path the buffer cut is longer than any rule allows.
  size_t characters = n >= kPathBufferSize ? kPathBufferSize : Utf16Units(path, n);
  if (characters < rule.shortest || characters > rule.longest) {
    module->refused = true;
    return false;
  }
  module->refused = false;
  // Paths that do not fit leave both empty; the settings then come from elsewhere or
  // keep their defaults.
  BuildConfigPath(path, &module->paths);
  memcpy(module->besideModule, module->paths.ConfigFilePath, kPathBufferSize);
  module->configPlace = ChooseConfigFile(module->besideModule, nullptr, module->paths.ConfigFilePath);
  return true;
}

bool TakeHostSettingsFile(PluginModule* module, const host::DefaultParamsRecord* record) {
  const char* hostFile = HostSettingsFile(record);
  if (!hostFile) return false;
  // The host names it in its ANSI form.
  size_t length = 0;
  HeapBlock<char> path = AnsiToUtf8(hostFile, strlen(hostFile), &length);
  if (!path) return false;
  char chosen[kPathBufferSize];
  ConfigPlace place = ChooseConfigFile(module->besideModule, path.get(), chosen);
  if (strcmp(chosen, module->paths.ConfigFilePath) == 0) return false;
  memcpy(module->paths.ConfigFilePath, chosen, kPathBufferSize);
  module->configPlace = place;
  return true;
}

}  // namespace ox
