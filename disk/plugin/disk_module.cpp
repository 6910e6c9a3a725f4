#include "disk/plugin/disk_module.h"

namespace ox::disk {

namespace {

// The module path is read into a buffer of kPathBufferSize (261) characters; the
// longest accepted leaves room in it for the names formed beside the module.
constexpr uint32_t kLongestModulePath = 245;
static_assert(kLongestModulePath < kPathBufferSize);

}  // namespace

const ModulePathRule kDiskModulePath{1, kLongestModulePath, "Path of plugin dll is too long", "Vorkel"};

DiskModule& Module() {
  static DiskModule module;
  return module;
}

}  // namespace ox::disk
