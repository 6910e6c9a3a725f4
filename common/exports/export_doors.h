// The steps every plugin's exports share, for the ANSI and the wide exports alike: the
// host's strings taken into the plugins' forms (paths in UTF-8, names as listed), then the
// plugin's operation, then the host's code. A plugin passes its operation as a callable
// that takes the converted strings and returns what FinishExport takes.
#pragma once
#include "common/exports/export_layer.h"
#include "common/host/host_text.h"
#include "common/base/status.h"

namespace ox {

// OpenArchive: the archive's path is handed to the file system as given; the operation
// `open(path, &image)` gives the image only on success.
template <class OpenRecord, class Operation>
void* OpenDoor(const PluginModule& module, OpenRecord* record, Operation open) {
  if (module.refused) {
    record->openResult = kHostEOpen;
    return nullptr;
  }
  FromHost path(record->archiveName, FromHost::kText, FromHost::kPathAsGiven);
  if (path.failed() || !path.get()) {
    record->openResult = path.failed() ? FinishExport(OutOfMemory()) : kHostEOpen;
    return nullptr;
  }
  void* image = nullptr;
  record->openResult = FinishExport(open(path.get(), &image));
  return record->openResult == kHostSuccess ? image : nullptr;
}

// ProcessFile: the destination's folder and name are handed to the file system as given.
template <class Char, class Operation>
int ProcessDoor(void* handle, Char* destPath, Char* destName, Operation operation) {
  if (!handle) return kNoHandleRead;
  FromHost path(destPath, FromHost::kText, FromHost::kPathAsGiven);
  FromHost name(destName, FromHost::kText, FromHost::kPathAsGiven);
  if (path.failed() || name.failed()) return FinishExport(OutOfMemory());
  return FinishExport(operation(path.get(), name.get()));
}

// PackFiles: the names of the list are paths in the file system; the sub-path names
// folders inside the image, as listed.
template <class Char, class Operation>
int PackDoor(const PluginModule& module, Char* packedFile, Char* subPath, Char* srcPath, Char* addList,
             Operation operation) {
  if (module.refused || !packedFile) return kHostEOpen;
  FromHost packed(packedFile, FromHost::kText, FromHost::kPath), sub(subPath, FromHost::kText, FromHost::kNames),
      src(srcPath, FromHost::kText, FromHost::kPath), names(addList, FromHost::kList, FromHost::kPath);
  if (packed.failed() || sub.failed() || src.failed() || names.failed()) return FinishExport(OutOfMemory());
  return FinishExport(operation(packed.get(), sub.get(), src.get(), names.get()));
}

// DeleteFiles: the names of the list are as listed.
template <class Char, class Operation>
int DeleteDoor(const PluginModule& module, Char* packedFile, Char* deleteList, Operation operation) {
  if (module.refused || !packedFile) return kHostEOpen;
  FromHost packed(packedFile, FromHost::kText, FromHost::kPath), names(deleteList, FromHost::kList, FromHost::kNames);
  if (packed.failed() || names.failed()) return FinishExport(OutOfMemory());
  return FinishExport(operation(packed.get(), names.get()));
}

// CanYouHandleThisFile: 1 when the operation finds the file is the plugin's; a file that
// cannot be named is not.
template <class Char, class Operation>
int CanHandleDoor(const PluginModule& module, Char* fileName, Operation holdsSomething) {
  if (module.refused || !fileName) return 0;
  FromHost path(fileName, FromHost::kText, FromHost::kPathAsGiven);
  return !path.failed() && holdsSomething(path.get()) ? 1 : 0;
}

}  // namespace ox
