/*
 * Converts between DOS stamps and file times through the platform layer: the current local time to
 * DOS form, a DOS local stamp to a UTC file time, and a UTC file time back to a local DOS stamp;
 * any failing step fails the whole conversion.
 */
#include "common/base/dos_time.h"

#include "platform/time.h"

namespace ox {

uint32_t CurrentDosDateTime() {
  plat::SystemTime now;
  plat::GetLocalTime(&now);
  uint64_t ft;
  uint16_t date, time;
  // The local calendar time goes to a file time without any zone adjustment.
  if (!plat::SystemTimeToFileTime(now, &ft) || !plat::FileTimeToDosDateTime(ft, &date, &time)) return 0;
  // Time in the low half, date in the high.
  return time | (static_cast<uint32_t>(date) << 16);
}

bool DosDateTimeToUtcFileTime(uint32_t dos, uint64_t* fileTime) {
  uint64_t local;
  return plat::DosDateTimeToFileTime(static_cast<uint16_t>(dos >> 16), static_cast<uint16_t>(dos), &local) &&
         plat::LocalToUtcFileTime(local, fileTime);
}

bool UtcFileTimeToDosDateTime(uint64_t fileTime, uint32_t* dos) {
  uint64_t local;
  uint16_t date, time;
  if (!plat::UtcToLocalFileTime(fileTime, &local) || !plat::FileTimeToDosDateTime(local, &date, &time)) return false;
  *dos = time | (static_cast<uint32_t>(date) << 16);
  return true;
}

}  // namespace ox
