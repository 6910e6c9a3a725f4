#include "common/naming/naming_dialog.h"

#include <cstring>

#include "common/text/text_forms.h"

namespace ox::dialog {

const char kRestartHint[] =
    "It is recommended to restart all instances of Total Commander to fully apply new Vorkel and Nalmet settings!";

void ShowNamingMode(plat::DialogControls& c, const NamingMode& mode, int gapId) {
  c.SetChecked(kDecimal, mode.ParamsInDecimal != 0);
  c.SetChecked(gapId, mode.VariableGap != 0);
  for (int i = 0; i < kPrefixCount; ++i) {
    c.LimitText(kFirstPrefix + i, kFieldPrefixSize - 1);
    // A prefix is part of the names, so it is ANSI text; the dialog shows UTF-8.
    size_t length = 0;
    const char* prefix = mode.FieldPrefix[i];
    HeapBlock<char> shown = AnsiToUtf8(prefix, strnlen(prefix, kFieldPrefixSize - 1), &length);
    c.SetText(kFirstPrefix + i, shown ? shown.get() : "");
  }
}

NamingMode ReadNamingMode(plat::DialogControls& c, const NamingMode& live, int gapId) {
  NamingMode mode = live;
  mode.ParamsInDecimal = c.IsChecked(kDecimal) ? 1 : 0;
  mode.VariableGap = c.IsChecked(gapId) ? 1 : 0;
  for (int i = 0; i < kPrefixCount; ++i) {
    // 19 characters of the box may take more bytes than the prefix holds: what fits whole is kept.
    char text[4 * kFieldPrefixSize], prefix[kFieldPrefixSize];
    c.GetText(kFirstPrefix + i, text, sizeof text);
    // Without memory for the conversion the prefix stays as it is.
    if (Utf8ToAnsi(text, prefix, sizeof prefix)) memcpy(mode.FieldPrefix[i], prefix, strlen(prefix) + 1);
  }
  return mode;
}

bool IsPrefixBox(int id) { return id >= kFirstPrefix && id < kFirstPrefix + kPrefixCount; }

}  // namespace ox::dialog
