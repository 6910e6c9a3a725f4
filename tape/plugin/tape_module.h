// The tape plugin's module-wide state: set up when the module is loaded, alive until
// it is unloaded, read by every operation and changed only by the options dialog.
#pragma once
#include "common/exports/plugin_module.h"
#include "common/settings/settings.h"

namespace ox::tape {

struct TapeModule : PluginModule {  // the tape plugin uses paths.ConfigFilePath only
  NamingMode naming = DefaultNamingMode();
};

TapeModule& Module();

// A module path too short to name a file, or one that may have been cut, refuses the
// load without a word.
constexpr ModulePathRule kTapeModulePath{3, kMaxPathChars, nullptr, nullptr};

}  // namespace ox::tape
