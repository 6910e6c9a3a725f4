// Walking an opened tape image as the host does: the current entry's prepared record,
// then skipping, testing or extracting it.
#pragma once
#include <cstdint>

#include "common/host/host_api.h"
#include "common/host/process_outcome.h"
#include "tape/read/tape_image.h"

namespace ox::tape {

// The record of the current entry (in the plugin's own conventions), made now in the
// image's one record, or none when no entry is left. Does not move to the next entry.
host::HeaderRecord* CurrentTapeRecord(TapeImage* image);

// The current entry's record in the conventions of this platform's hosts, or none.
// Every dated entry of one open has the same time, converted once.
const host::HeaderRecord* HostTapeRecord(TapeImage* image);

// Consumes the current entry: operation 0 skips, 2 extracts into destName, any other
// tests. The host code 10 when no entry is left.
ProcessOutcome ProcessTapeEntry(TapeImage* image, int32_t operation, const char* destPath, const char* destName);

// Tests every entry from the current one on, as a host does: the first failure, if any.
Status TestTapeEntries(TapeImage* image);

}  // namespace ox::tape
