// The naming part of both plugins' options dialogs: two check boxes, six prefix
// boxes and the restart hint.
#pragma once
#include "common/host/dialog_ids.h"
#include "common/settings/settings.h"
#include "platform/dialog.h"

namespace ox::dialog {

constexpr int kOptionsDialog = OX_DLG_OPTIONS;
constexpr int kSaveApply = OX_ID_SAVE_APPLY;
constexpr int kCancel = OX_ID_CANCEL;
constexpr int kAbout = OX_ID_ABOUT;
constexpr int kConfigPath = OX_ID_CONFIG_PATH;
constexpr int kDecimal = OX_ID_DECIMAL;
constexpr int kHint = OX_ID_HINT;
constexpr int kFirstPrefix = OX_ID_PREFIX_0;  // to OX_ID_PREFIX_5
constexpr int kPrefixCount = OX_PREFIX_COUNT;

extern const char kRestartHint[];

// Shows a naming mode: the two check boxes and the six prefix boxes, each limited to 19 characters.
void ShowNamingMode(plat::DialogControls& c, const NamingMode& mode, int gapId);
// The naming mode the dialog shows, starting from a copy of `live`.
NamingMode ReadNamingMode(plat::DialogControls& c, const NamingMode& live, int gapId);
bool IsPrefixBox(int id);

}  // namespace ox::dialog
