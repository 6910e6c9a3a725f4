/*
 * Converts between raw name fields and listed names. Bytes that Windows names cannot hold become
 * "#" followed by two upper-case hexadecimal digits, device names are escaped in full, and
 * directory rules also escape trailing dots. UnescapeName turns such text back into a fixed-width
 * field padded with spaces.
 */
#include "common/naming/naming.h"
#include "platform/hex_digits.h"

namespace ox {
namespace {

// Bytes Windows forbids in names, and every byte beyond ASCII.
bool NeedsEscape(uint8_t b) {
  switch (b) {
    case '"': case '<': case '>': case '|': case '\\': case '/': case '?': case '*': case ':':
      return true;
    default:
      return b < 32 || b >= 127;
  }
}

void AppendEscape(uint8_t b, NameBuffer* out) {
  out->Append('#');
  out->Append(plat::HighHexDigit(b));
  out->Append(plat::LowHexDigit(b));
}

// Only upper-case letters are digits of the scheme.
int HexValue(char c) { return plat::HexDigitValue(c, false); }

char Lower(uint8_t c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); }

// Windows opens a name whose part before the first dot is a device name as that device.
bool IsDeviceName(const uint8_t* name, uint32_t length) {
  uint32_t stem = 0;
  while (stem < length && name[stem] != '.') ++stem;
  // Only the stem before the first dot is compared, so "con.txt" and "COM1.x" are caught as well.
  if (stem != 3 && stem != 4) return false;
  char s[4];
  for (uint32_t i = 0; i < 3; ++i) s[i] = Lower(name[i]);
  if (stem == 4) {
    bool numbered = (s[0] == 'c' && s[1] == 'o' && s[2] == 'm') || (s[0] == 'l' && s[1] == 'p' && s[2] == 't');
    return numbered && name[3] >= '1' && name[3] <= '9';
  }
  static const char kDevices[][4] = {"con", "prn", "aux", "nul"};
  for (const char* d : kDevices)
    if (s[0] == d[0] && s[1] == d[1] && s[2] == d[2]) return true;
  return false;
}

}  // namespace

void EscapeName(const uint8_t* field, uint32_t width, bool directoryRules, NameBuffer* out) {
  uint32_t n = width;
  while (n > 0 && field[n - 1] <= 32) --n;
  const uint32_t start = out->length;
  if (IsDeviceName(field, n)) {
    // Example: "nul" becomes "#6E#75#6C".
    for (uint32_t i = 0; i < n; ++i) AppendEscape(field[i], out);
    return;
  }
  // Each byte takes at most three characters, so this bound keeps the direct writes inside the
  // buffer; otherwise Append cuts each character.
  if (out->length + 3 * n < kNameBufferSize) {
    // Room for every byte escaped: written straight into the buffer.
    char* at = out->text + out->length;
    for (uint32_t i = 0; i < n; ++i) {
      const uint8_t b = field[i];
      if (NeedsEscape(b)) {
        *at++ = '#';
        *at++ = plat::HighHexDigit(b);
        *at++ = plat::LowHexDigit(b);
      } else {
        *at++ = static_cast<char>(b);
      }
    }
    *at = 0;
    out->length = static_cast<uint32_t>(at - out->text);
  } else {
    for (uint32_t i = 0; i < n; ++i) {
      if (NeedsEscape(field[i])) AppendEscape(field[i], out);
      else out->Append(static_cast<char>(field[i]));
    }
  }
  if (!directoryRules) return;
  // Windows drops trailing dots of a directory name.
  uint32_t dots = 0;
  // Only characters written by this call are examined, because start marks where it began; "DIR.."
  // ends up as "DIR#2E#2E".
  while (out->length > start && out->text[out->length - 1] == '.') {
    out->text[--out->length] = 0;
    ++dots;
  }
  for (uint32_t i = 0; i < dots; ++i) AppendEscape('.', out);
}

void UnescapeName(const char* text, size_t length, uint32_t width, uint8_t* field) {
  size_t i = 0;
  uint32_t o = 0;
  while (i < length && o < width) {
    // A "#" that is not followed by two upper-case hexadecimal digits is copied as itself, so
    // "#2e" stays three bytes.
    if (text[i] == '#' && i + 2 < length && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      field[o++] = static_cast<uint8_t>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 3;
    } else {
      field[o++] = static_cast<uint8_t>(text[i++]);
    }
  }
  while (o < width) field[o++] = ' ';
}

}  // namespace ox
