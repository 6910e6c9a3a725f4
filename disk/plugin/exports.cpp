// The exports of the disk plugin: the host's names and calling convention, each a
// thin door into the plugin's operations through the shared export layer. A module
// whose load was refused answers every call with a failure and touches nothing. The
// ANSI and the wide exports convert their strings to the plugin's forms (paths in
// UTF-8, names as listed) and share everything after that.
#include "common/export_layer.h"
#include "common/host_api.h"
#include "common/host_boundary.h"
#include "common/host_text.h"
#include "common/naming_dialog.h"
#include "common/plugin_entry.h"
#include "disk/write/delete_files.h"
#include "disk/read/disk_detect.h"
#include "disk/read/disk_image.h"
#include "disk/plugin/disk_module.h"
#include "disk/plugin/options_dialog.h"
#include "disk/write/pack_files.h"

using namespace ox;
using namespace ox::disk;

namespace {

template <class OpenRecord>
void* Open(OpenRecord* record) {
  if (Module().refused) {
    record->openResult = kHostEOpen;
    return nullptr;
  }
  FromHost path(record->archiveName, FromHost::kText, FromHost::kPathAsGiven);
  if (path.failed()) {
    record->openResult = FinishExport(OutOfMemory());
    return nullptr;
  }
  if (!path.get()) {
    record->openResult = kHostEOpen;
    return nullptr;
  }
  DiskImage* image = nullptr;
  record->openResult = FinishExport(disk::OpenArchive(path.get(), Module().settings, &image));
  return image;
}

template <class Record>
int FillHeaderEx(void* handle, Record* record) {
  if (!handle) return kNoHandleRead;
  auto* image = static_cast<DiskImage*>(handle);
  host::HeaderRecord prepared;
  Status s = PrepareHeader(image, &prepared);
  if (s.failed()) return FinishExport(s);
  Record ex;
  if (!host::ToHeaderEx(prepared, image->archivePath, &ex)) return FinishExport(OutOfMemory());
  host::CopyHeaderExToHost(ex, record);
  return kHostSuccess;
}

template <class Char>
int Process(void* handle, int operation, Char* destPath, Char* destName) {
  if (!handle) return kNoHandleRead;
  FromHost path(destPath, FromHost::kText, FromHost::kPathAsGiven);
  FromHost name(destName, FromHost::kText, FromHost::kPathAsGiven);
  if (path.failed() || name.failed()) return FinishExport(OutOfMemory());
  return FinishExport(disk::ProcessFile(static_cast<DiskImage*>(handle), operation, path.get(), name.get()));
}

// The names of the list are paths in the file system; the sub-path names directories as listed.
template <class Char>
int Pack(Char* packedFile, Char* subPath, Char* srcPath, Char* addList, int flags) {
  if (Module().refused || !packedFile) return kHostEOpen;
  FromHost packed(packedFile, FromHost::kText, FromHost::kPath), sub(subPath, FromHost::kText, FromHost::kNames),
      src(srcPath, FromHost::kText, FromHost::kPath), names(addList, FromHost::kList, FromHost::kPath);
  if (packed.failed() || sub.failed() || src.failed() || names.failed()) return FinishExport(OutOfMemory());
  return FinishExport(disk::PackFiles(packed.get(), sub.get(), src.get(), names.get(), flags, Module()));
}

template <class Char>
int Delete(Char* packedFile, Char* deleteList) {
  if (Module().refused || !packedFile) return kHostEOpen;
  FromHost packed(packedFile, FromHost::kText, FromHost::kPath), names(deleteList, FromHost::kList, FromHost::kNames);
  if (packed.failed() || names.failed()) return FinishExport(OutOfMemory());
  return FinishExport(disk::DeleteFiles(packed.get(), names.get(), Module().settings));
}

template <class Char>
int CanHandle(Char* fileName) {
  if (Module().refused || !fileName) return 0;
  FromHost path(fileName, FromHost::kText, FromHost::kPathAsGiven);
  return !path.failed() && DiskHoldsSomething(path.get()) ? 1 : 0;
}

}  // namespace

bool ox::OnProcessAttach(plat::ModuleHandle self) {
  DiskModule& m = Module();
  if (!AttachPlugin(&m, self, kDiskModulePath)) return false;
  LoadSettings(m.paths.ConfigFilePath, &m.settings);
  return true;
}

OX_EXPORT void* OX_HOSTCALL OpenArchive(host::OpenArchiveRecord* record) { return Open(record); }
OX_EXPORT void* OX_HOSTCALL OpenArchiveW(host::OpenArchiveRecordW* record) { return Open(record); }

OX_EXPORT int OX_HOSTCALL ReadHeader(void* handle, host::HeaderRecord* record) {
  if (!handle) return kNoHandleRead;
  return FinishExport(disk::ReadHeader(static_cast<DiskImage*>(handle), record));
}
OX_EXPORT int OX_HOSTCALL ReadHeaderEx(void* handle, host::HeaderRecordEx* record) {
  return FillHeaderEx(handle, record);
}
OX_EXPORT int OX_HOSTCALL ReadHeaderExW(void* handle, host::HeaderRecordExW* record) {
  return FillHeaderEx(handle, record);
}

OX_EXPORT int OX_HOSTCALL ProcessFile(void* handle, int operation, char* destPath, char* destName) {
  return Process(handle, operation, destPath, destName);
}
OX_EXPORT int OX_HOSTCALL ProcessFileW(void* handle, int operation, host::WideChar* destPath,
                                       host::WideChar* destName) {
  return Process(handle, operation, destPath, destName);
}

OX_EXPORT int OX_HOSTCALL CloseArchive(void* handle) {
  if (!handle) return kNoHandleClose;
  return FinishExport(disk::CloseArchive(static_cast<DiskImage*>(handle)));
}

OX_EXPORT int OX_HOSTCALL PackFiles(char* packedFile, char* subPath, char* srcPath, char* addList, int flags) {
  return Pack(packedFile, subPath, srcPath, addList, flags);
}
OX_EXPORT int OX_HOSTCALL PackFilesW(host::WideChar* packedFile, host::WideChar* subPath, host::WideChar* srcPath,
                                     host::WideChar* addList, int flags) {
  return Pack(packedFile, subPath, srcPath, addList, flags);
}

OX_EXPORT int OX_HOSTCALL DeleteFiles(char* packedFile, char* deleteList) { return Delete(packedFile, deleteList); }
OX_EXPORT int OX_HOSTCALL DeleteFilesW(host::WideChar* packedFile, host::WideChar* deleteList) {
  return Delete(packedFile, deleteList);
}

OX_EXPORT int OX_HOSTCALL CanYouHandleThisFile(char* fileName) { return CanHandle(fileName); }
OX_EXPORT int OX_HOSTCALL CanYouHandleThisFileW(host::WideChar* fileName) { return CanHandle(fileName); }

OX_EXPORT int OX_HOSTCALL GetPackerCaps() {
  return host::kCapsNew | host::kCapsModify | host::kCapsMultiple | host::kCapsDelete | host::kCapsOptions |
         host::kCapsByContent | host::kCapsSearchText;
}

// The host names its own settings file once the plugin is loaded, perhaps after the
// settings were read: when that moves the configuration file, they are read again from it.
OX_EXPORT void OX_HOSTCALL PackSetDefaultParams(host::DefaultParamsRecord* params) {
  DiskModule& m = Module();
  if (m.refused || !TakeHostSettingsFile(&m, params)) return;
  m.settings = DefaultDiskSettings();
  LoadSettings(m.paths.ConfigFilePath, &m.settings);
}

OX_EXPORT void OX_HOSTCALL ConfigurePacker(void* parent, void*) {
  if (Module().refused) return;
  OptionsDialog options(Module().settings, Module().paths.ConfigFilePath);
  plat::RunDialog(Module().instance, dialog::kOptionsDialog, parent, options, dialog::kCancel);
}

// One function serves every callback setter: the plugin reports no progress and asks for
// no volume. Linux hosts pass the handle -1 before packing and deleting, and call both
// the ANSI and the wide setters; all is accepted.
static void IgnoreCallback(void*, void*) {}

OX_EXPORT void OX_HOSTCALL SetChangeVolProc(void* handle, host::ChangeVolProc proc) {
  IgnoreCallback(handle, reinterpret_cast<void*>(proc));
}
OX_EXPORT void OX_HOSTCALL SetProcessDataProc(void* handle, host::ProcessDataProc proc) {
  IgnoreCallback(handle, reinterpret_cast<void*>(proc));
}
OX_EXPORT void OX_HOSTCALL SetChangeVolProcW(void* handle, host::ChangeVolProcW proc) {
  IgnoreCallback(handle, reinterpret_cast<void*>(proc));
}
OX_EXPORT void OX_HOSTCALL SetProcessDataProcW(void* handle, host::ProcessDataProcW proc) {
  IgnoreCallback(handle, reinterpret_cast<void*>(proc));
}
