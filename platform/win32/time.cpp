/*
 * Converts between the layer's SystemTime and the system's SYSTEMTIME and FILETIME, with a file
 * time carried as one 64-bit integer that Split and Join turn into and back from FILETIME's two
 * 32-bit halves. Each converting function runs the matching system call and returns false when it
 * fails, writing its output only on success. The UTC and local conversions go through SYSTEMTIME,
 * so they add back the sub-millisecond ticks it cannot hold.
 */
#include "platform/time.h"

#include <windows.h>

namespace plat {

namespace {
SYSTEMTIME ToWin(const SystemTime& s) {
  SYSTEMTIME w;
  w.wYear = s.year;
  w.wMonth = s.month;
  w.wDayOfWeek = s.dayOfWeek;
  w.wDay = s.day;
  w.wHour = s.hour;
  w.wMinute = s.minute;
  w.wSecond = s.second;
  w.wMilliseconds = s.milliseconds;
  return w;
}
void FromWin(const SYSTEMTIME& w, SystemTime* s) {
  s->year = w.wYear;
  s->month = w.wMonth;
  s->dayOfWeek = w.wDayOfWeek;
  s->day = w.wDay;
  s->hour = w.wHour;
  s->minute = w.wMinute;
  s->second = w.wSecond;
  s->milliseconds = w.wMilliseconds;
}
// Low half from the lower 32 bits, high half from the upper: 0x0000000100000002 gives high 1 and
// low 2, and Join rebuilds the same value.
FILETIME Split(uint64_t v) {
  FILETIME ft;
  ft.dwLowDateTime = static_cast<DWORD>(v);
  ft.dwHighDateTime = static_cast<DWORD>(v >> 32);
  return ft;
}
uint64_t Join(const FILETIME& ft) { return (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime; }
}  // namespace

void GetLocalTime(SystemTime* out) {
  SYSTEMTIME w;
  ::GetLocalTime(&w);
  FromWin(w, out);
}

void GetSystemTime(SystemTime* out) {
  SYSTEMTIME w;
  ::GetSystemTime(&w);
  FromWin(w, out);
}

bool SystemTimeToFileTime(const SystemTime& st, uint64_t* fileTime) {
  SYSTEMTIME w = ToWin(st);
  FILETIME ft;
  if (!::SystemTimeToFileTime(&w, &ft)) return false;
  *fileTime = Join(ft);
  return true;
}

bool FileTimeToSystemTime(uint64_t fileTime, SystemTime* st) {
  FILETIME ft = Split(fileTime);
  SYSTEMTIME w;
  if (!::FileTimeToSystemTime(&ft, &w)) return false;
  FromWin(w, st);
  return true;
}

// The zone's rules for the date converted, not today's bias (which the local-file-time
// calls use, moving every time of the other daylight-saving season by an hour).
// SYSTEMTIME holds milliseconds; the ticks below them are carried across.
bool UtcToLocalFileTime(uint64_t utc, uint64_t* local) {
  // A value in 100-nanosecond ticks has 10000 of them per millisecond: for utc ending in 12345
  // ticks, the SYSTEMTIME round trip keeps 1 ms and drops 2345 ticks, which utc % 10000 restores.
  FILETIME in = Split(utc), out;
  SYSTEMTIME u, l;
  if (!::FileTimeToSystemTime(&in, &u) || !::SystemTimeToTzSpecificLocalTime(nullptr, &u, &l) ||
      !::SystemTimeToFileTime(&l, &out))
    return false;
  *local = Join(out) + utc % 10000;
  return true;
}

bool LocalToUtcFileTime(uint64_t local, uint64_t* utc) {
  FILETIME in = Split(local), out;
  SYSTEMTIME l, u;
  if (!::FileTimeToSystemTime(&in, &l) || !::TzSpecificLocalTimeToSystemTime(nullptr, &l, &u) ||
      !::SystemTimeToFileTime(&u, &out))
    return false;
  *utc = Join(out) + local % 10000;
  return true;
}

// The system call fails for times the DOS format cannot hold, such as years before 1980; the date
// and time are then left unwritten.
bool FileTimeToDosDateTime(uint64_t fileTime, uint16_t* date, uint16_t* time) {
  FILETIME ft = Split(fileTime);
  WORD d, t;
  if (!::FileTimeToDosDateTime(&ft, &d, &t)) return false;
  *date = d;
  *time = t;
  return true;
}

bool DosDateTimeToFileTime(uint16_t date, uint16_t time, uint64_t* fileTime) {
  FILETIME ft;
  if (!::DosDateTimeToFileTime(date, time, &ft)) return false;
  *fileTime = Join(ft);
  return true;
}

// Milliseconds since the system started, in 32 bits, so the count wraps about every 49.7 days.
uint32_t TickCount() { return GetTickCount(); }

}  // namespace plat
