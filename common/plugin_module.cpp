#include "common/plugin_module.h"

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
  // Paths that do not fit leave both empty; the settings then keep their defaults.
  BuildConfigPath(path, &module->paths);
  return true;
}

}  // namespace ox
