/*
 * Drives the options dialog: it shows the configuration path and the live naming mode, updates a
 * restart hint as the boxes change, and on Save && Apply replaces the live mode and writes it when
 * a path is given.
 */
#include "tape/plugin/options_dialog.h"

#include "common/naming/naming_dialog.h"

namespace ox::tape {

const char kAboutText[] = "\nNalmet 0.24 (03-Mar-2010)";

bool TapeOptionsDialog::OnInit(plat::DialogControls& controls) {
  controls.SetText(dialog::kAbout, kAboutText);
  controls.SetText(dialog::kConfigPath, configPath_);
  dialog::ShowNamingMode(controls, *live_, kGapCheck);
  return true;
}

void TapeOptionsDialog::OnCommand(plat::DialogControls& controls, int id, int) {
  // Every notification counts, typing and focus changes alike.
  if (id == dialog::kDecimal || id == kGapCheck || dialog::IsPrefixBox(id)) {
    UpdateHint(controls);
  } else if (id == dialog::kSaveApply) {
    *live_ = dialog::ReadNamingMode(controls, *live_, kGapCheck);
    if (configPath_ && *configPath_) SaveSettings(configPath_, live_);
    controls.End(dialog::kSaveApply);
  } else if (id == dialog::kCancel) {
    controls.End(dialog::kCancel);
  }
}

void TapeOptionsDialog::UpdateHint(plat::DialogControls& controls) const {
  // The boxes are read against *live_ as the base; the hint shows only while the result differs
  // from the mode in force.
  bool differs = NamingModesDiffer(dialog::ReadNamingMode(controls, *live_, kGapCheck), *live_);
  controls.SetText(dialog::kHint, differs ? dialog::kRestartHint : "");
}

}  // namespace ox::tape
