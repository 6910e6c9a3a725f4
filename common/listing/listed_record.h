// The host's header record of a listed entry, made when the host asks for it: the
// listing keeps only what differs between entries, never a whole record each.
#pragma once
#include <cstdint>

#include "common/host/host_api.h"

namespace ox {

// Fills the whole record: fields not given stay 0. Names longer than the field are cut.
void FillListedRecord(const char* archiveName, const char* name, uint32_t size, uint32_t fileTime,
                      uint32_t attributes, host::HeaderRecord* record);

// Rewrites a record filled before for another entry of the same archive: only what
// differs between entries (name, sizes, time, attributes) is written, and what is left
// of the earlier name is cleared.
void RefillListedRecord(const char* name, uint32_t nameLength, uint32_t size, uint32_t fileTime,
                        uint32_t attributes, host::HeaderRecord* record);

}  // namespace ox
