#include "disk/read/disk_detect.h"

#include "common/text/utf.h"
#include "disk/image/layout.h"
#include "disk/image/volume.h"
#include "disk/trdos/trdos_catalog.h"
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

// Reads the file's first `wanted` bytes, or all of a shorter file.
bool ReadStart(plat::Handle file, uint64_t size, uint32_t wanted, uint8_t* bytes, uint32_t* have) {
  if (size < wanted) wanted = static_cast<uint32_t>(size);
  return plat::ReadFileAt(file, 0, bytes, wanted, have) && *have == wanted;
}

}  // namespace

bool DiskHoldsSomething(const char* path) {
  // The limits of the reading open: its path, its sharing, its sizes.
  if (!path || !PathFits(path)) return false;
  OpenedFile file;
  uint64_t size;
  if (!plat::OpenFile(path, plat::kAccessRead, plat::kShareRead, plat::Disposition::kOpenExisting, 0, &file.handle) ||
      !plat::GetFileSize(file.handle, &size) || size == 0 || size > kMaxImageSize)
    return false;
  // The first bytes hold an SCL's signature and headers or a TRD's catalog and disk
  // information; an SCL of many headers has them read on.
  uint8_t start[trdos::kSclMostHeaderBytes];
  uint32_t have = 0;
  if (!ReadStart(file.handle, size, trdos::kMinTrdBytes, start, &have)) return false;
  if (trdos::IsScl(start, have)) {
    if (!ReadStart(file.handle, size, trdos::kSclMostHeaderBytes, start, &have)) return false;
    return trdos::SclSizeFromHeaders(start, have) == size;
  }
  FileSectors sectors(file.handle);
  uint8_t bootSector[kSectorSize];
  DiskVolume volume = {};
  if (size >= kSectorSize && sectors.Read(0, bootSector) &&
      LoadVolume(&volume, bootSector, static_cast<uint32_t>(size), true, sectors).ok())
    return true;
  return trdos::IsTrd(start, have);
}

}  // namespace ox::disk
