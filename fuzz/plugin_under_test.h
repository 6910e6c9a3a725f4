// The plugin a fuzz target is linked with. Its code is linked in (not loaded), so
// that the coverage of every plugin function guides the fuzzer; the target calls
// the same exports a host binds by name. Each plugin provides these hooks.
#pragma once
#include <cstdint>

#include "plugin.h"

namespace oxfuzz {

// The exports of the linked plugin, as a host holds them after loading it.
oxhost::Plugin LinkedPlugin();

// The file name an image of this plugin has under these settings ("image.mbd", or
// "image.trd" and "image.scl" by bits 5 and 6; "image.tap", or "image.tzx" by bit 5),
// which decides the format of a new image.
const char* ImageName(uint8_t settings);

// Replaces the live settings, as "Save && Apply" in the options dialog does.
void ApplySettings(uint8_t settings);

// A write must leave an image that lists in every one of these views.
int ViewCount();
// Switches the live settings to view `index` (0 <= index < ViewCount()).
void UseView(int index);

}  // namespace oxfuzz
