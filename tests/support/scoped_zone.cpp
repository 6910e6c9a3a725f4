#include "scoped_zone.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

namespace oxtest {

ScopedZone::ScopedZone(const char* zone) {
#ifdef _WIN32
  const char* current = getenv("TZ");
  active_ = current && strcmp(current, zone) == 0;
#else
  tz_.emplace("TZ", zone);
  tzset();
  active_ = true;
#endif
}

ScopedZone::~ScopedZone() {
  if (!tz_) return;
  tz_.reset();  // the old TZ first, then the C library reads it again
  tzset();
}

}  // namespace oxtest
