/*
 * Converts between the plugins' own conventions and those of this platform's hosts. On Linux, a
 * prepared header record gets slashes, Unix mode bits and Unix seconds, and incoming names get
 * their slashes turned back into backslashes; on Windows every step leaves the data as it is. The
 * extended ANSI and wide records are built from a record that is already converted, so they carry
 * the same time and attributes.
 */
#include "common/host/host_boundary.h"

#include <cstring>

#include "common/text/text_forms.h"
#include "platform/time.h"

namespace ox::host {

int32_t DosDateTimeToUnixSeconds(uint32_t dos) {
  // 0 means no time and stays 0. A failure of either platform call below also gives 0.
  if (dos == 0) return 0;
  constexpr int64_t kTicksPerSecond = 10000000;
  constexpr int64_t kSecondsFrom1601To1970 = 11644473600LL;
  // Fields out of range carry over as a C calendar normalises them: month 13 is
  // January of the next year, day 0 the last day of the month before, hour 24 the next day.
  int month = static_cast<int>((dos >> 21) & 15) - 1;
  // Example: month field 13 gives month 12, so a year is added and month becomes 0 (January).
  // Month field 0 gives -1, so a year is taken off and month becomes 11 (December).
  int year = static_cast<int>(dos >> 25) + 1980 + (month < 0 ? -1 : month / 12);
  month = (month + 12) % 12;
  // The calendar is asked only for the first of the month. Day, hour, minute and seconds are added
  // later as one offset, so a day or hour out of range runs on into the next month or day.
  plat::SystemTime first = {};
  first.year = static_cast<uint16_t>(year);
  first.month = static_cast<uint16_t>(month + 1);
  first.day = 1;
  uint64_t monthStart, utc;
  if (!plat::SystemTimeToFileTime(first, &monthStart)) return 0;
  // Example: day 15 at 10:30:20 is 14 * 86400 + 36000 + 1800 + 20 = 1247420 seconds after the
  // first of the month. DOS keeps seconds halved, hence the * 2.
  const int64_t into = (static_cast<int64_t>((dos >> 16) & 31) - 1) * 86400 + ((dos >> 11) & 31) * 3600 +
                       ((dos >> 5) & 63) * 60 + (dos & 31) * 2;
  // The offset is added before the local time is turned into UTC, so the daylight-saving rule of
  // the actual day applies.
  if (!plat::LocalToUtcFileTime(monthStart + static_cast<uint64_t>(into * kTicksPerSecond), &utc)) return 0;
  // Dividing by the ticks per second gives seconds since 1601; subtracting the seconds up to 1970
  // turns them into Unix seconds.
  return static_cast<int32_t>(static_cast<int64_t>(utc) / kTicksPerSecond - kSecondsFrom1601To1970);
}

int32_t ToHostFileTime(uint32_t dosDateTime) {
#ifdef _WIN32
  return static_cast<int32_t>(dosDateTime);
#else
  return DosDateTimeToUnixSeconds(dosDateTime);
#endif
}

void ToHostConventions(HeaderRecord* record) {
#ifdef _WIN32
  (void)record;
#else
  // Only the entry name is rewritten; the archive name keeps its backslashes.
  for (char* p = strchr(record->fileName, '\\'); p; p = strchr(p + 1, '\\')) *p = '/';
  // Windows attributes become Unix mode bits: a directory gets 040755 and anything else a regular
  // file's 0100644. All other attribute bits are dropped.
  record->fileAttributes = (record->fileAttributes & kAttrDirectory) ? 040755 : 0100644;
  // Until here the field holds the DOS local date and time.
  record->fileTime = ToHostFileTime(static_cast<uint32_t>(record->fileTime));
#endif
}

void FromHostSeparators(char* text, size_t length) {
#ifdef _WIN32
  (void)text;
  (void)length;
#else
  // The whole length is walked, across the NULs inside a list, so every name of a list is
  // rewritten.
  for (size_t i = 0; i < length; ++i)
    if (text[i] == '/') text[i] = '\\';
#endif
}

void CopyHeaderToHost(const HeaderRecord& prepared, HeaderRecord* host) {
  memcpy(host, &prepared, kHeaderBytesWritten);
}

namespace {

template <class Char>
void FillExFields(const HeaderRecord& r, HeaderRecordExOf<Char>* ex) {
  // Zeroing first leaves both names NUL-terminated, the high size words at 0 and the comment
  // fields empty.
  memset(static_cast<void*>(ex), 0, sizeof *ex);
  ex->flags = r.flags;
  ex->packedSize = static_cast<uint32_t>(r.packedSize);
  ex->unpackedSize = static_cast<uint32_t>(r.unpackedSize);
  ex->hostSystem = r.hostSystem;
  ex->crc = r.crc;
  ex->fileTime = r.fileTime;
  ex->unpackingVersion = r.unpackingVersion;
  ex->method = r.method;
  ex->fileAttributes = r.fileAttributes;
}

}  // namespace

bool ToHeaderEx(const HeaderRecord& hostRecord, const char* archivePath, HeaderRecordEx* ex) {
  FillExFields(hostRecord, ex);
  // At most 259 bytes are copied, so the zeroed field keeps the name terminated.
  memcpy(ex->fileName, hostRecord.fileName, strnlen(hostRecord.fileName, kNameField - 1));
  return Utf8ToAnsi(archivePath, ex->archiveName, kLongNameField);
}

bool ToHeaderEx(const HeaderRecord& hostRecord, const char* archivePath, HeaderRecordExW* ex) {
  FillExFields(hostRecord, ex);
  Utf8ToWide(archivePath, ex->archiveName, kLongNameField);
  // AnsiToWide is given no length, so the name is first copied into a buffer cut at 259 bytes and
  // terminated.
  char name[kNameField];
  size_t n = strnlen(hostRecord.fileName, kNameField - 1);
  memcpy(name, hostRecord.fileName, n);
  name[n] = 0;
  return AnsiToWide(name, ex->fileName, kLongNameField);
}

}  // namespace ox::host
