/*
 * Shows and edits the view mode and the naming mode. The radio buttons are kept exclusive by hand,
 * and a restart hint appears whenever the shown settings differ from the live ones. Only Save &&
 * Apply writes the live settings and the configuration file.
 */
#include "disk/plugin/options_dialog.h"

#include "common/naming/naming_dialog.h"

namespace ox::disk {

const char kDiskAbout[] = "\nVorkel 0.50 (30-Jun-2010)";

bool OptionsDialog::OnInit(plat::DialogControls& c) {
  c.SetText(dialog::kAbout, kDiskAbout);
  c.SetText(dialog::kConfigPath, configPath_);
  // Any mode other than kViewSimple checks the tree radio.
  bool simple = live_.DirStructViewMode == kViewSimple;
  c.SetChecked(kSimpleRadio, simple);
  c.SetChecked(kTreeRadio, !simple);
  c.SetChecked(kEnterDir0, live_.DirStructViewMode == kViewTree);
  dialog::ShowNamingMode(c, live_.Naming, kGapCheck);
  return true;
}

DiskSettings OptionsDialog::Read(plat::DialogControls& c) const {
  // Fields the dialog does not show keep their live values, and if neither radio is checked the
  // mode stays as it was.
  DiskSettings s = live_;
  if (c.IsChecked(kSimpleRadio)) s.DirStructViewMode = kViewSimple;
  if (c.IsChecked(kTreeRadio)) s.DirStructViewMode = kViewTree;
  s.Naming = dialog::ReadNamingMode(c, live_.Naming, kGapCheck);
  return s;
}

void OptionsDialog::UpdateHint(plat::DialogControls& c) const {
  DiskSettings shown = Read(c);
  bool differs = shown.DirStructViewMode != live_.DirStructViewMode || NamingModesDiffer(shown.Naming, live_.Naming);
  c.SetText(dialog::kHint, differs ? dialog::kRestartHint : "");
}

void OptionsDialog::OnCommand(plat::DialogControls& c, int id, int) {
  if (id == kSimpleRadio || id == kTreeRadio) {
    c.SetChecked(id, true);
    c.SetChecked(id == kSimpleRadio ? kTreeRadio : kSimpleRadio, false);
    c.SetChecked(kEnterDir0, id == kTreeRadio);
    UpdateHint(c);
  } else if (id == dialog::kDecimal || id == kGapCheck || dialog::IsPrefixBox(id)) {
    UpdateHint(c);
  } else if (id == dialog::kSaveApply) {
    live_ = Read(c);
    SaveSettings(configPath_, &live_);
    c.End(dialog::kSaveApply);
  } else if (id == dialog::kCancel) {
    c.End(dialog::kCancel);
  }
}

}  // namespace ox::disk
