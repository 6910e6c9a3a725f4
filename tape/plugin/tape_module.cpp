/*
 * Holds the one TapeModule, built on the first call to Module().
 */
#include "tape/plugin/tape_module.h"

namespace ox::tape {

TapeModule& Module() {
  static TapeModule module;
  return module;
}

}  // namespace ox::tape
