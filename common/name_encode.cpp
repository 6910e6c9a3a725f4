/*
 * Builds the names entries are listed under. A header entry becomes its escaped name field, a dot,
 * the type and six header values in hexadecimal or decimal at fixed widths, and then a duplicate
 * suffix. Headerless entries and directories in both views get names of their own. All numbers go
 * through AppendNumber, which gathers digits least significant first and writes them out reversed.
 */
#include "common/naming.h"
#include "platform/hex_digits.h"

namespace ox {
namespace {

// The two bases are told apart so that each divides by a constant (a shift or a multiply,
// not a division instruction): every listed name formats seven numbers.
void AppendNumber(uint64_t value, uint32_t base, uint32_t width, NameBuffer* out) {
  // Twenty-four places hold any 64-bit value in decimal, which is at most 20 digits, and the
  // widths passed in this file are at most five.
  char digits[24];
  uint32_t n = 0;
  if (base == 16) {
    do {
      digits[n++] = plat::kHexDigits[value & 15];
      value >>= 4;
    } while (value);
  } else {
    do {
      digits[n++] = plat::kHexDigits[value % 10];
      value /= 10;
    } while (value);
  }
  while (n < width) digits[n++] = '0';
  // When the digits might overrun the buffer, each one goes through Append, which drops whatever
  // would not fit; otherwise they are written reversed in a single pass.
  if (out->length + n >= kNameBufferSize) {
    while (n > 0) out->Append(digits[--n]);  // cut as Append cuts
    return;
  }
  char* at = out->text + out->length;
  for (uint32_t i = 0; i < n; ++i) at[i] = digits[n - 1 - i];
  out->length += n;
  out->text[out->length] = 0;
}

}  // namespace

void FormatHeaderFields(uint8_t type, const uint16_t values[kFieldCount], const NamingMode& mode, uint32_t gap,
                        NameBuffer* out) {
  bool decimal = mode.ParamsInDecimal != 0;
  uint32_t base = decimal ? 10 : 16;
  AppendNumber(type, base, 1, out);
  for (uint32_t i = 0; i < gap; ++i) out->Append(' ');
  for (uint32_t i = 0; i < kFieldCount; ++i) {
    const char* prefix = mode.FieldPrefix[i];
    for (uint32_t j = 0; j < kFieldPrefixSize && prefix[j]; ++j) out->Append(prefix[j]);
    bool word = i < 4;
    // Example: in decimal a length of 6912 becomes 06912 and an attributes value of 255 stays 255;
    // in hexadecimal they become 1B00 and FF.
    uint32_t value = word ? values[i] : values[i] & 0xFF;
    AppendNumber(value, base, word ? (decimal ? 5 : 4) : (decimal ? 3 : 2), out);
  }
}

Status AppendDuplicateSuffix(NameBuffer* name, uint32_t duplicateIndex, const NameLimitMessages& messages) {
  if (duplicateIndex > 0) {
    // "[" + up to ten digits + "]" must still fit.
    if (name->length + 12 > kMaxNameLength) return ShownMessage(messages.noRoomForSuffix);
    name->Append('[');
    // Index 1 marks the second equal name, which is shown as [2].
    AppendNumber(static_cast<uint64_t>(duplicateIndex) + 1, 10, 1, name);
    name->Append(']');
  }
  if (name->length > kMaxNameLength) return ShownMessage(messages.tooLong);
  return Success();
}

Status BuildFileName(const ZxHeader& header, const HeaderExtras& extras, const NamingMode& mode,
                     uint32_t duplicateIndex, const NameLimitMessages& messages, NameBuffer* out) {
  out->Clear();
  EscapeName(header.name, kZxNameLength, false, out);
  // A variable gap lines the first prefix up in one column for names up to 12 characters.
  uint32_t gap = mode.VariableGap && out->length <= 12 ? 13 - out->length : 1;
  out->Append('.');
  const uint16_t values[kFieldCount] = {header.length, header.param1, header.param2,
                                        extras.bodyAddress, extras.bodyFlags, extras.attributes};
  FormatHeaderFields(header.type, values, mode, gap, out);
  return AppendDuplicateSuffix(out, duplicateIndex, messages);
}

void BuildHeaderlessName(uint32_t number, NameBuffer* out) {
  out->Clear();
  out->Append("headerless");
  AppendNumber(number, 10, 1, out);
}

void BuildTreeDirName(const uint8_t* dirName, NameBuffer* out) {
  out->Clear();
  EscapeName(dirName, kDirNameLength, true, out);
}

void BuildSimpleDirName(uint32_t number, const uint8_t* dirName, NameBuffer* out) {
  out->Clear();
  // The leading space and the three-digit number give the " 007 name" form that ParseDirName
  // strips from a first component.
  if (dirName) out->Append(' ');
  AppendNumber(number, 10, 3, out);
  if (!dirName) return;
  out->Append(' ');
  EscapeName(dirName, kDirNameLength, true, out);
}

}  // namespace ox
