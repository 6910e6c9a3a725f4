/*
 * Builds listed names for header blocks through the shared naming scheme, and tells which PC names
 * stand for headerless blocks.
 */
#include "tape/read/entry_name.h"

#include <cstring>

#include "common/naming/naming.h"

namespace ox::tape {

Status BuildEntryName(const uint8_t* zxHeader, const NamingMode& mode, uint32_t duplicateIndex, NameBuffer* out) {
  return BuildFileName(ReadZxHeader(zxHeader), kTapeHeaderExtras, mode, duplicateIndex, kTapeNameMessages, out);
}

bool IsHeaderlessName(const char* namePart, uint32_t length) {
  static const char kWord[] = "headerless";
  const uint32_t word = sizeof kWord - 1;
  // At least one character must follow the word. "headerless7" passes, while "headerless0" and
  // "headerless1234567890" fail, the last because of its ten digits.
  if (length <= word || memcmp(namePart, kWord, word) != 0) return false;
  const char* rest = namePart + word;
  uint32_t restLength = length - word;
  if (rest[0] == '0') return false;
  uint32_t digits = 0;
  while (digits < restLength && digits < 10 && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
  return digits < 10;
}

}  // namespace ox::tape
