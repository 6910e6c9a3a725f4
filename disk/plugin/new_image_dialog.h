// The new disk image dialog (resource 104): a disk format and a boot configuration.
#pragma once
#include "common/host/dialog_ids.h"
#include "common/settings/settings.h"
#include "platform/dialog.h"

namespace ox::disk {

constexpr int kNewImageDialog = OX_DLG_NEW_IMAGE;
constexpr int kFormatList = OX_ID_FORMAT_LIST;
constexpr int kBootList = OX_ID_BOOT_LIST;
constexpr int kCreateButton = OX_ID_CREATE;
constexpr int kCreateEmptyButton = OX_ID_CREATE_EMPTY;
constexpr int kCancelButton = OX_ID_CANCEL;

// The boot list's first item, which stands for no boot configuration.
constexpr char kNotBootable[] = "Not bootable";

class NewImageDialog final : public plat::DialogBehavior {
 public:
  // The boot list holds the subdirectories of `bootsDir`, which becomes the current
  // directory. "&Create" and "Create &Empty" store the choices in `live`.
  NewImageDialog(DiskSettings& live, const char* bootsDir) : live_(live), bootsDir_(bootsDir) {}
  bool OnInit(plat::DialogControls& c) override;
  void OnCommand(plat::DialogControls& c, int id, int notification) override;

 private:
  DiskSettings& live_;
  const char* bootsDir_;
};

}  // namespace ox::disk
