/*
 * Turns the settings byte of a fuzz input into the naming mode and the view that both plugins
 * read. Bit 0 picks the view; bits 1 and 2 switch decimal parameters and the variable gap; bits 3
 * and 4 choose which set of field prefixes replaces the defaults.
 */
#include "settings_choice.h"

#include <cstring>

namespace oxfuzz {

namespace {

// Prefix sets the options dialog accepts: short ones, and the longest a field allows.
const char* const kShort[ox::kFieldCount] = {"L", "P", "Q", "@", "F", "A"};
// Each of these strings is nineteen characters long.
const char* const kLongest[ox::kFieldCount] = {
    "length-length-lengt", "param-one-param-one", "param-two-param-two",
    "address-address-add", "flags-flags-flags-f", "attributes-attribut"};

}  // namespace

ox::NamingMode NamingFor(uint8_t settings) {
  ox::NamingMode mode = ox::DefaultNamingMode();
  mode.ParamsInDecimal = (settings >> 1) & 1;
  mode.VariableGap = (settings >> 2) & 1;
  const char* const* prefixes = nullptr;
  // Bits 3 and 4 as a number: 1 picks the short prefixes and 2 the longest, while 0 and 3 keep the
  // defaults. For example, 0x10 gives 2, and 0x01 | 0x08 gives 1.
  switch ((settings >> 3) & 3) {
    case 1: prefixes = kShort; break;
    case 2: prefixes = kLongest; break;
    default: break;
  }
  if (prefixes) {
    for (uint32_t i = 0; i < ox::kFieldCount; ++i) {
      // Zeroing the whole field first, then copying at most one byte less than its size, always
      // leaves a terminating NUL and no bytes of the default prefix behind the new one.
      memset(mode.FieldPrefix[i], 0, ox::kFieldPrefixSize);
      strncpy(mode.FieldPrefix[i], prefixes[i], ox::kFieldPrefixSize - 1);
    }
  }
  return mode;
}

// An odd settings byte lists as a tree; an even one uses the simple view.
int32_t ViewFor(uint8_t settings) { return settings & 1 ? ox::kViewTree : ox::kViewSimple; }

}  // namespace oxfuzz
