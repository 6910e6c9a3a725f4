#include "disk/read/disk_detect.h"

#include "common/text/utf.h"
#include "disk/image/layout.h"
#include "disk/image/volume.h"
#include "platform/file.h"

namespace ox::disk {

namespace {

class FileSectors final : public SectorSource {
 public:
  explicit FileSectors(plat::Handle file) : file_(file) {}
  bool Read(uint32_t sector, uint8_t out[kSectorSize]) override {
    uint32_t done = 0;
    return plat::ReadFileAt(file_, static_cast<uint64_t>(sector) * kSectorSize, out, kSectorSize, &done) &&
           done == kSectorSize;
  }

 private:
  plat::Handle file_;
};

struct OpenedFile {
  plat::Handle handle = plat::kNoHandle;
  ~OpenedFile() {
    if (handle != plat::kNoHandle) plat::CloseFile(handle);
  }
};

}  // namespace

bool DiskHoldsSomething(const char* path) {
  // The limits of the reading open: its path, its sharing, its sizes.
  if (!path || !PathFits(path)) return false;
  OpenedFile file;
  uint64_t size;
  if (!plat::OpenFile(path, plat::kAccessRead, plat::kShareRead, plat::Disposition::kOpenExisting, 0, &file.handle) ||
      !plat::GetFileSize(file.handle, &size) || size < kSectorSize || size > kMaxImageSize)
    return false;
  FileSectors sectors(file.handle);
  uint8_t bootSector[kSectorSize];
  if (!sectors.Read(0, bootSector)) return false;
  DiskVolume volume = {};
  return LoadVolume(&volume, bootSector, static_cast<uint32_t>(size), true, sectors).ok();
}

}  // namespace ox::disk
