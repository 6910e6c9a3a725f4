/*
 * Writes the host's header record for one listed entry. FillListedRecord zeroes the record and
 * sets archive name, name, sizes, time and attributes; RefillListedRecord reuses that record for
 * later entries of the same archive and touches only those per-entry fields. Both cut names at 259
 * bytes, so the field keeps a terminating NUL.
 */
#include "common/listing/listed_record.h"

#include <cstring>

namespace ox {

namespace {
// The record is zeroed first, so only the text itself is copied.
void CopyCut(char* field, const char* text) {
  size_t n = strnlen(text, host::kNameField - 1);
  memcpy(field, text, n);
}
}  // namespace

void FillListedRecord(const char* archiveName, const char* name, uint32_t size, uint32_t fileTime,
                      uint32_t attributes, host::HeaderRecord* record) {
  memset(record, 0, sizeof *record);
  CopyCut(record->archiveName, archiveName);
  CopyCut(record->fileName, name);
  // The one size fills both the packed and the unpacked field.
  record->packedSize = static_cast<int32_t>(size);
  record->unpackedSize = static_cast<int32_t>(size);
  record->fileTime = static_cast<int32_t>(fileTime);
  record->fileAttributes = static_cast<int32_t>(attributes);
}

void RefillListedRecord(const char* name, uint32_t nameLength, uint32_t size, uint32_t fileTime,
                        uint32_t attributes, host::HeaderRecord* record) {
  size_t n = nameLength < host::kNameField - 1 ? nameLength : host::kNameField - 1;
  // Example: with an old name of 8 bytes and a new one of 2, bytes 2 to 8 are zeroed, the old
  // terminator included. A longer new name only gets its own terminator written.
  size_t old = strnlen(record->fileName, host::kNameField - 1);
  memcpy(record->fileName, name, n);
  memset(record->fileName + n, 0, (old > n ? old : n) - n + 1);
  record->packedSize = static_cast<int32_t>(size);
  record->unpackedSize = static_cast<int32_t>(size);
  record->fileTime = static_cast<int32_t>(fileTime);
  record->fileAttributes = static_cast<int32_t>(attributes);
}

}  // namespace ox
