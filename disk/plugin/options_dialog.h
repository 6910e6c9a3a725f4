// The disk plugin's options dialog: directory view and naming.
#pragma once
#include "common/host/dialog_ids.h"
#include "common/settings/settings.h"
#include "platform/dialog.h"

namespace ox::disk {

constexpr int kSimpleRadio = OX_ID_VIEW_SIMPLE;
constexpr int kTreeRadio = OX_ID_VIEW_TREE;
constexpr int kGapCheck = OX_ID_DISK_VARIABLE_GAP;
constexpr int kEnterDir0 = OX_ID_ENTER_DIR0;

extern const char kDiskAbout[];

class OptionsDialog final : public plat::DialogBehavior {
 public:
  // `live` is changed, and saved to `configPath`, only by "Save && Apply".
  OptionsDialog(DiskSettings& live, const char* configPath) : live_(live), configPath_(configPath) {}
  bool OnInit(plat::DialogControls& c) override;
  void OnCommand(plat::DialogControls& c, int id, int notification) override;

  // The settings the dialog shows, starting from a copy of the live ones.
  DiskSettings Read(plat::DialogControls& c) const;

 private:
  void UpdateHint(plat::DialogControls& c) const;

  DiskSettings& live_;
  const char* configPath_;
};

}  // namespace ox::disk
