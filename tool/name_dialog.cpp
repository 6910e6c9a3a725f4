/*
 * Builds the offered name and runs the dialog: OfferName places the extension, the dialog
 * preselects the part before it, and OK writes the edit back into that buffer, cut to the
 * character limit.
 */
#include "tool/name_dialog.h"

#include <cstring>

#include "common/text/utf.h"

namespace ox::tool {

namespace {
constexpr int kOk = 1;
constexpr int kCancel = 2;
}  // namespace

// Utf8PrefixOfUnits gives the byte length of the first 199 UTF-16 units, and the terminator is
// written there.
void LimitName(char* name) { name[Utf8PrefixOfUnits(name, strlen(name), kNameCharacters)] = 0; }

uint32_t ExtensionIndex(const char* name) {
  uint32_t n = static_cast<uint32_t>(Utf8PrefixOfUnits(name, strlen(name), kNameDotSearch));
  // Example: for "a.b.tap", n starts at 7 and stops at the dot at index 3; without any dot, the
  // loop ends at 0.
  while (n > 0) {
    --n;
    if (name[n] == '.') break;
  }
  return n;
}

uint32_t OfferName(char* name, const char* extension) {
  uint32_t n = ExtensionIndex(name);
  strcpy(name + n, extension);
  return n;
}

bool NameDialogBehavior::OnInit(plat::DialogControls& controls) {
  controls.SetText(kNameEdit, name_);
  controls.FocusLater(kNameEdit);
  // The control counts UTF-16 units.
  controls.SelectTextLater(kNameEdit, 0, static_cast<int>(Utf16Units(name_, static_cast<size_t>(selected_))));
  return false;
}

void NameDialogBehavior::OnCommand(plat::DialogControls& controls, int id, int) {
  if (id == kOk) {
    controls.GetText(kNameEdit, name_, kNameSize);
    LimitName(name_);
    controls.End(kOk);
  } else if (id == kCancel) {
    controls.End(kCancel);
  }
}

intptr_t NameDialog(plat::ModuleHandle module, char* name, int selected) {
  NameDialogBehavior behavior(name, selected);
  return plat::RunDialog(module, kNameDialogResource, nullptr, behavior, kOk);
}

}  // namespace ox::tool
