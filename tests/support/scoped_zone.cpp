#include "scoped_zone.h"

#include <cstdlib>
#include <ctime>

namespace oxtest {

ScopedZone::ScopedZone(const char* zone) {
  const char* current = getenv("TZ");
  hadZone_ = current != nullptr;
  if (current) saved_ = current;
#ifdef _WIN32
  active_ = hadZone_ && saved_ == zone;
#else
  setenv("TZ", zone, 1);
  tzset();
  active_ = true;
#endif
}

ScopedZone::~ScopedZone() {
#ifndef _WIN32
  if (hadZone_) setenv("TZ", saved_.c_str(), 1);
  else unsetenv("TZ");
  tzset();
#endif
}

}  // namespace oxtest
