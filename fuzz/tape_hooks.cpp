// The tape plugin under the fuzzer: its naming mode is its only setting and a tape
// has one view.
#include "plugin_under_test.h"
#include "settings_choice.h"
#include "tape/plugin/tape_module.h"

namespace oxfuzz {

const char* ImageName(uint8_t settings) { return settings & 0x20 ? "image.tzx" : "image.tap"; }

void ApplySettings(uint8_t settings) { ox::tape::Module().naming = NamingFor(settings); }

int ViewCount() { return 1; }

void UseView(int) {}

}  // namespace oxfuzz
