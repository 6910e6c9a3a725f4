// The disk plugin under the fuzzer: its live settings, and both directory views.
#include "disk/plugin/disk_module.h"
#include "plugin_under_test.h"
#include "settings_choice.h"

namespace oxfuzz {

// Bits 5 and 6 name the image as a TR-DOS one, so that an empty file becomes a disk or an
// archive (an image's own content decides what it is).
const char* ImageName(uint8_t settings) {
  if (settings & 0x40) return "image.scl";
  return settings & 0x20 ? "image.trd" : "image.mbd";
}

void ApplySettings(uint8_t settings) {
  ox::DiskSettings& live = ox::disk::Module().settings;
  live.DirStructViewMode = ViewFor(settings);
  live.Naming = NamingFor(settings);
}

int ViewCount() { return 2; }

void UseView(int index) { ox::disk::Module().settings.DirStructViewMode = index ? ox::kViewTree : ox::kViewSimple; }

}  // namespace oxfuzz
