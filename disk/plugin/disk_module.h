// The disk plugin's module-wide state: set up when the module is loaded, alive until it is unloaded.
#pragma once
#include "common/exports/plugin_module.h"
#include "common/settings/settings.h"

namespace ox::disk {

struct DiskModule : PluginModule {
  DiskSettings settings = DefaultDiskSettings();
};

DiskModule& Module();

// The module paths the disk plugin loads from: its boot and configuration files are
// formed beside the module within a path buffer, so longer module paths are refused
// with a box.
extern const ModulePathRule kDiskModulePath;

}  // namespace ox::disk
