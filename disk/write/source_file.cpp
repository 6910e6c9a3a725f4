/*
 * Holds a host file open and mapped read-only, together with its size and local write time, while
 * its entry is made. The destructor releases the view, the mapping and the handle in the reverse
 * of the order Open acquired them.
 */
#include "disk/write/source_file.h"

#include "platform/time.h"

namespace ox::disk {

SourceFile::~SourceFile() {
  if (view_) plat::UnmapView(mapping_, view_);
  if (mapping_ != plat::kNoHandle) plat::CloseMapping(mapping_);
  if (file_ != plat::kNoHandle) plat::CloseFile(file_);
}

Status SourceFile::Open(const char* name) {
  uint64_t writeTime;
  if (!plat::OpenFile(name, plat::kAccessRead, plat::kShareRead, plat::Disposition::kOpenExisting,
                      plat::kHintSequential, &file_) ||
      !plat::GetFileSize(file_, &size_) || !plat::GetFileLastWriteTime(file_, &writeTime) ||
      !plat::UtcToLocalFileTime(writeTime, &localTime_))
    return HostCode(kHostEOpen);
  if (size_ > 0xFFFFFFFFULL) return NoSpace();
  // An empty file is not mapped, so data() stays null and size() is zero.
  if (size_ > 0 && (!plat::CreateMapping(file_, false, &mapping_) || !plat::MapView(mapping_, false, &view_)))
    return HostCode(kHostEOpen);
  return Success();
}

}  // namespace ox::disk
