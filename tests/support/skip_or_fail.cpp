/*
 * Reports a CI run only when CI is exactly "true".
 */
#include "skip_or_fail.h"

#include <cstdlib>
#include <cstring>

namespace oxtest {

bool InCi() {
  const char* ci = std::getenv("CI");
  return ci && strcmp(ci, "true") == 0;
}

}  // namespace oxtest
