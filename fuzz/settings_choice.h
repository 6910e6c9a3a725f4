// What the settings byte of a fuzz input selects, for both plugins.
#pragma once
#include <cstdint>

#include "common/settings/settings.h"

namespace oxfuzz {

ox::NamingMode NamingFor(uint8_t settings);
int32_t ViewFor(uint8_t settings);

}  // namespace oxfuzz
