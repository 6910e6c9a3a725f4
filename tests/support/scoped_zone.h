// Runs a test in another local time zone and puts the process's zone back afterwards.
#pragma once
#include <optional>

#include "scoped_env.h"

namespace oxtest {

class ScopedZone {
 public:
  explicit ScopedZone(const char* zone);
  ~ScopedZone();
  ScopedZone(const ScopedZone&) = delete;
  ScopedZone& operator=(const ScopedZone&) = delete;
  // Whether the zone is in force. wine takes the zone from TZ when the process starts
  // and cannot switch later: there the program must be started with that TZ.
  bool active() const { return active_; }

 private:
  std::optional<ScopedEnv> tz_;
  bool active_ = false;
};

}  // namespace oxtest
