#include "disk/plugin/disk_module.h"

namespace ox::disk {

namespace {

// The longest module path accepted leaves room within the longest path for the names
// formed beside the module.
constexpr uint32_t kLongestModulePath = kMaxPathChars - 15;

}  // namespace

const ModulePathRule kDiskModulePath{1, kLongestModulePath, "Path of plugin dll is too long", "Vorkel"};

DiskModule& Module() {
  static DiskModule module;
  return module;
}

}  // namespace ox::disk
