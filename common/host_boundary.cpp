/*
 * Converts header records and incoming names between the plugins' DOS and Windows conventions and
 * those of Linux hosts, leaving everything unchanged on Windows. The time conversion relies on the
 * C library's mktime.
 */
#include "common/host_boundary.h"

#include <cstring>
#include <ctime>

namespace ox::host {

int32_t DosDateTimeToUnixSeconds(uint32_t dos) {
  if (dos == 0) return 0;
  struct tm tm = {};
  // DOS years count from 1980 and tm_year from 1900, hence the +80. tm_sec below takes the stored
  // two-second count doubled.
  tm.tm_year = static_cast<int>((dos >> 25) + 80);
  tm.tm_mon = static_cast<int>((dos >> 21) & 15) - 1;
  tm.tm_mday = static_cast<int>((dos >> 16) & 31);
  tm.tm_hour = static_cast<int>((dos >> 11) & 31);
  tm.tm_min = static_cast<int>((dos >> 5) & 63);
  tm.tm_sec = static_cast<int>((dos & 31) * 2);
  // -1 lets mktime decide whether daylight saving applies. mktime also normalises fields that are
  // out of range.
  tm.tm_isdst = -1;
  time_t t = mktime(&tm);
  // A time mktime cannot represent reads as 0, the same as no time.
  return t == static_cast<time_t>(-1) ? 0 : static_cast<int32_t>(t);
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
  for (char* p = record->fileName; *p; ++p)
    if (*p == '\\') *p = '/';
  // A directory gets Unix mode 040755 and everything else a regular file's 0100644.
  record->fileAttributes = (record->fileAttributes & kAttrDirectory) ? 040755 : 0100644;
  record->fileTime = ToHostFileTime(static_cast<uint32_t>(record->fileTime));
#endif
}

void FromHostSeparators(char* text, size_t length) {
#ifdef _WIN32
  (void)text;
  (void)length;
#else
  for (size_t i = 0; i < length; ++i)
    if (text[i] == '/') text[i] = '\\';
#endif
}

void CopyHeaderToHost(const HeaderRecord& prepared, HeaderRecord* host) {
  memcpy(host, &prepared, kHeaderBytesWritten);
}

}  // namespace ox::host
