// What processing one listed entry gives the host: a Status, or the refusal of a
// destination path, which the plugins never take and the export layer reports in a box
// of its own.
#pragma once
#include "common/base/status.h"

namespace ox {

struct [[nodiscard]] ProcessOutcome {
  Status status;
  bool destPathRefused;
};

inline ProcessOutcome Processed(const Status& s) { return ProcessOutcome{s, false}; }
inline ProcessOutcome DestPathRefused() { return ProcessOutcome{HostCode(kHostNotSupported), true}; }

}  // namespace ox
