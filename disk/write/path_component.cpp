/*
 * Measures and compares one backslash-delimited component in place, without copying it out of the
 * path.
 */
#include "disk/write/path_component.h"

namespace ox::disk {

size_t ComponentLength(const char* component) {
  size_t n = 0;
  while (component[n] != '\0' && component[n] != '\\') ++n;
  return n;
}

bool ComponentEquals(const char* component, const char* name) {
  size_t i = 0;
  for (; component[i] != '\0' && component[i] != '\\'; ++i)
    if (component[i] != name[i]) return false;
  // Succeeds only when the name ends where the component does, so "ab" does not equal "abc".
  return name[i] == '\0';
}

}  // namespace ox::disk
