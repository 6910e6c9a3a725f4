#include "common/naming/naming.h"
#include "platform/hex_digits.h"

namespace ox {
namespace {

// Digits of `value` in base 16 or 10 (the two told apart so that each divides by a
// constant, a shift or a multiply: every listed name formats seven numbers).
uint32_t DigitCount(uint64_t value, uint32_t base) {
  uint32_t n = 1;
  if (base == 16) {
    while (value >>= 4) ++n;
  } else {
    for (; value >= 10; value /= 10) ++n;
  }
  return n;
}

// Exactly n digits of value, the most significant first: zeros in front when it has fewer.
void PutDigits(uint64_t value, uint32_t base, uint32_t n, char* at) {
  if (base == 16) {
    for (uint32_t i = n; i-- > 0; value >>= 4) at[i] = plat::kHexDigits[value & 15];
  } else {
    for (uint32_t i = n; i-- > 0; value /= 10) at[i] = static_cast<char>('0' + value % 10);
  }
}

void AppendNumber(uint64_t value, uint32_t base, uint32_t width, NameBuffer* out) {
  uint32_t n = DigitCount(value, base);
  if (n < width) n = width;
  if (out->length + n >= kNameBufferSize) {
    char digits[24];
    PutDigits(value, base, n, digits);
    out->Append(digits, n);  // cut as Append cuts
    return;
  }
  PutDigits(value, base, n, out->text + out->length);
  out->length += n;
  out->text[out->length] = 0;
}

// What FormatHeaderFields may write at most: a type of three digits, the gap, and six
// prefixes with numbers of up to five digits.
uint32_t MostFieldCharacters(uint32_t gap) { return 3 + gap + kFieldCount * (kFieldPrefixSize - 1 + 5); }

}  // namespace

void FormatHeaderFields(uint8_t type, const uint16_t values[kFieldCount], const NamingMode& mode, uint32_t gap,
                        NameBuffer* out) {
  bool decimal = mode.ParamsInDecimal != 0;
  uint32_t base = decimal ? 10 : 16;
  if (out->length + MostFieldCharacters(gap) >= kNameBufferSize) {
    // Only a caller's long text before the fields gets here: each character is cut as Append cuts.
    AppendNumber(type, base, 1, out);
    for (uint32_t i = 0; i < gap; ++i) out->Append(' ');
    for (uint32_t i = 0; i < kFieldCount; ++i) {
      const char* prefix = mode.FieldPrefix[i];
      for (uint32_t j = 0; j < kFieldPrefixSize && prefix[j]; ++j) out->Append(prefix[j]);
      bool word = i < 4;
      uint32_t value = word ? values[i] : values[i] & 0xFF;
      AppendNumber(value, base, word ? (decimal ? 5 : 4) : (decimal ? 3 : 2), out);
    }
    return;
  }
  // Everything fits: written straight into the buffer, every name of a listing passes here.
  char* at = out->text + out->length;
  uint32_t n = DigitCount(type, base);
  PutDigits(type, base, n, at);
  at += n;
  for (uint32_t i = 0; i < gap; ++i) *at++ = ' ';
  for (uint32_t i = 0; i < kFieldCount; ++i) {
    const char* prefix = mode.FieldPrefix[i];
    for (uint32_t j = 0; j < kFieldPrefixSize && prefix[j]; ++j) *at++ = prefix[j];
    bool word = i < 4;
    uint32_t value = word ? values[i] : values[i] & 0xFF;
    // The widths hold every 16-bit or 8-bit value: the width is the digit count.
    uint32_t width = word ? (decimal ? 5 : 4) : (decimal ? 3 : 2);
    // Hexadecimal, the usual naming, without a loop.
    const char* hex = plat::kHexDigits;
    if (decimal) {
      PutDigits(value, 10, width, at);
    } else if (word) {
      at[0] = hex[value >> 12];
      at[1] = hex[(value >> 8) & 15];
      at[2] = hex[(value >> 4) & 15];
      at[3] = hex[value & 15];
    } else {
      at[0] = hex[value >> 4];
      at[1] = hex[value & 15];
    }
    at += width;
  }
  *at = 0;
  out->length = static_cast<uint32_t>(at - out->text);
}

Status CheckSuffixRoom(uint32_t length, uint32_t duplicateIndex, const NameLimitMessages& messages) {
  // "[" + up to ten digits + "]" must still fit.
  if (duplicateIndex > 0 && length + 12 > kMaxNameLength) return ShownMessage(messages.noRoomForSuffix);
  return Success();
}

Status AppendDuplicateSuffix(NameBuffer* name, uint32_t duplicateIndex, const NameLimitMessages& messages) {
  if (duplicateIndex > 0) {
    OX_TRY(CheckSuffixRoom(name->length, duplicateIndex, messages));
    name->Append('[');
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
  if (dirName) out->Append(' ');
  AppendNumber(number, 10, 3, out);
  if (!dirName) return;
  out->Append(' ');
  EscapeName(dirName, kDirNameLength, true, out);
}

}  // namespace ox
