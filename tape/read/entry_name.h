// The names under which entries are listed: headers encoded by the shared naming scheme,
// and how a PC name is told to be a headerless block.
#pragma once
#include <cstdint>

#include "common/naming/naming.h"
#include "common/base/status.h"

namespace ox::tape {

// Builds the name of an entry with a header (its 17-byte ZxHeader) under a naming mode;
// a duplicate index above 0 adds the "[d+1]" suffix.
Status BuildEntryName(const uint8_t* zxHeader, const NamingMode& mode, uint32_t duplicateIndex, NameBuffer* out);

// True for a PC name part that is stored as a headerless block: "headerless" followed
// by at least one character, not by a 0 and not by ten digits in a row.
bool IsHeaderlessName(const char* namePart, uint32_t length);

}  // namespace ox::tape
