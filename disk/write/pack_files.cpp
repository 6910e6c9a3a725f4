/*
 * Adds a host file list to a disk image held wholly in memory. PackFiles takes the image's base
 * name from its path, and PackIntoImage opens and reads the image. TR-DOS images go to their own
 * adder; any other image is built new or opened as a volume, gets boot and listed files, has its
 * listings checked and is written once. A PackCall carries what PackFiles needs after
 * PackIntoImage returns, even on an early failure: the open image, the volume, whether the image
 * file must be removed and whether the list was packed.
 */
#include "disk/write/pack_files.h"

#include <cstring>

#include "common/base/alloc.h"
#include "common/host/host_api.h"
#include "common/text/text_forms.h"
#include "disk/trdos/trdos_adding.h"
#include "disk/write/add_files.h"
#include "disk/write/image_file.h"
#include "disk/write/listing_check.h"
#include "disk/write/new_image.h"
#include "disk/write/trdos_choice.h"
#include "platform/file.h"

namespace ox::disk {

namespace {

// Filled in by PackIntoImage and read by PackFiles afterwards, so cleanup and a move's deletions
// see how far the work got even when a step fails.
struct PackCall {
  WritableImage image;
  HeapBlock<DiskVolume> volume;
  bool deleteImageFile = false;
  // Set only once the list's files were added, so a create-empty choice or a failure before the
  // add leaves a move's sources in place.
  bool packedAddList = false;
};

Status PackIntoImage(PackCall& call, const char* packedFile, const char* subPath, const char* srcPath,
                     const char* addList, int32_t flags, const char* baseFile, size_t baseFileLength,
                     DiskModule& module) {
  // kOpenAlways creates a missing file, and that gives the zero size that marks a new image below.
  OX_TRY(call.image.Open(packedFile, plat::Disposition::kOpenAlways));
  OX_TRY(call.image.CheckFileSize());
  // A directory named after the image file is named as the ANSI exports name the file.
  ImageName imageName;
  OX_TRY(imageName.Take(baseFile, baseFileLength));
  const char* baseName = imageName.text();
  const size_t baseLength = imageName.length();
  // An empty file is a new image: nothing is read, and the format is asked for instead.
  const bool isNew = call.image.fileSize() == 0;
  if (!isNew) {
    OX_TRY(call.image.AllocateBuffer(static_cast<uint32_t>(call.image.fileSize())));
    OX_TRY(call.image.ReadAll());
  }
  trdos::TrdosKind trdosKind;
  // A TR-DOS image is handled entirely by its own adder and written here; the volume path below is
  // not entered.
  if (TrdosImageToWrite(call.image, packedFile, true, &trdosKind)) {
    OX_TRY(trdos::AddTrdosFiles(call.image, trdosKind, isNew, subPath, srcPath, addList, module.settings.Naming));
    call.packedAddList = true;
    return call.image.WriteAll();
  }
  uint8_t bootSector[kSectorSize] = {};
  // The template fills the start of the sector; ChooseNewImage may read a boot configuration's
  // bootsector file over it.
  memcpy(bootSector, kBootTemplate, boot::kTemplateLength);
  NewImageChoice choice;
  if (isNew) {
    Status chosen = ChooseNewImage(module, bootSector, &choice);
    // Recorded before the status is checked, so a cancelled choice still gets its image file
    // removed by PackFiles.
    call.deleteImageFile = choice.cancelled;
    OX_TRY(chosen);
    OX_TRY(call.image.AllocateBuffer(choice.format->imageSectors * kSectorSize));
    BuildNewImage(call.image.bytes(), *choice.format, bootSector);
  }
  // The volume is allocated zeroed; its createdFiles and createdDirectories counts feed the
  // listing check below.
  call.volume.reset(static_cast<DiskVolume*>(AllocateZeroed(sizeof(DiskVolume))));
  if (!call.volume) return OutOfMemory();
  // The last argument is true for an existing image and false for one just built in the buffer.
  OX_TRY(OpenVolume(call.volume.get(), call.image.bytes(), call.image.size(), !isNew));
  const DiskSettings& settings = module.settings;
  // What the image lists before, for the check of what it lists after.
  ViewListing before[2];
  for (int32_t view : {kViewSimple, kViewTree})
    OX_TRY(before[ViewIndex(view)].List(call.image.bytes(), call.image.size(), view, settings.Naming, false));
  if (choice.bootable) OX_TRY(AddBootFiles(call.volume.get(), baseName, baseLength, settings));
  if (!choice.createEmpty) {
    OX_TRY(AddFileList(call.volume.get(), subPath, srcPath, addList, flags, baseName, baseLength, settings));
    call.packedAddList = true;
  }
  FlushFat(call.volume.get());
  // The same change, the counts of files and directories created, is expected in both the Simple
  // and the Tree view.
  const ListingChange added{false, call.volume.get()->createdFiles, call.volume.get()->createdDirectories};
  OX_TRY(CheckWrittenImage(call.image.bytes(), call.image.size(), settings.Naming, before, {added, added}));
  // This is the only write of the image file, so any failure above returns first and leaves the
  // file's bytes as they were.
  return call.image.WriteAll();
}

// After a move: every source is tried, from the last name back to the first, so that
// a directory goes after the names inside it.
Status DeleteSources(const char* addList) {
  // Finds the list's end: names are NUL-terminated and the list ends at an empty name. For
  // example, "a\0b\\\0\0" stops at offset 5.
  const char* end = addList;
  while (*end) end += strlen(end) + 1;
  bool failed = false;
  // Walks the names backwards. In the example, the first pass finds "b\\" at offset 2 with length
  // 2, then "a" at 0 with length 1, and the walk ends at 0.
  while (end != addList) {
    const char* name = end - 1;  // the NUL of the name before
    while (name != addList && name[-1] != '\0') --name;
    size_t length = static_cast<size_t>(end - 1 - name);
    // A name ending in a backslash is removed as a directory; any other name is deleted as a file.
    bool ok = name[length - 1] == '\\' ? plat::RemoveDir(name) : plat::DeletePath(name);
    // A failure does not stop the walk: every name is still tried, and one message covers them
    // all.
    failed = failed || !ok;
    end = name;
  }
  return failed ? ShownMessage("Could not delete source files/directories") : Success();
}

}  // namespace

Status PackFiles(const char* packedFile, const char* subPath, const char* srcPath, const char* addList,
                  int32_t flags, DiskModule& module) {
  // The base name is what follows the last backslash; "C:\\d\\x.mbd" gives "x.mbd" with length 5.
  const char* baseName = packedFile + strlen(packedFile);
  size_t baseLength = 0;
  while (baseName != packedFile && baseName[-1] != '\\') {
    --baseName;
    ++baseLength;
  }
  PackCall call;
  Status result = PackIntoImage(call, packedFile, subPath, srcPath, addList, flags, baseName, baseLength, module);
  // Sources are deleted only after full success, only for a move, and only when the list was
  // packed and given.
  if (result.ok() && (flags & host::kPackMoveFiles) && call.packedAddList && addList) result = DeleteSources(addList);
  call.image.Close();
  // Runs after Close, so the file is no longer held open when it is removed.
  if (call.deleteImageFile) plat::DeletePath(packedFile);
  return result;
}

}  // namespace ox::disk
