// The exports of the disk plugin: the host's names and calling convention, each a
// thin door into the plugin's operations through the shared export layer. A module
// whose load was refused answers every call with a failure and touches nothing. The
// ANSI and the wide exports convert their strings to the plugin's forms (paths in
// UTF-8, names as listed) and share everything after that.
#include "common/exports/export_doors.h"
#include "common/exports/export_layer.h"
#include "common/host/host_api.h"
#include "common/host/host_boundary.h"
#include "common/host/host_text.h"
#include "common/naming/naming_dialog.h"
#include "common/exports/plugin_entry.h"
#include "disk/write/delete_files.h"
#include "disk/read/disk_detect.h"
#include "disk/read/image_handle.h"
#include "disk/plugin/disk_module.h"
#include "disk/plugin/options_dialog.h"
#include "disk/write/pack_files.h"

using namespace ox;
using namespace ox::disk;

namespace {

// The callback opens the image with the live settings and stores the ImageHandle in `opened` only
// when the open succeeds.
template <class OpenRecord>
void* Open(OpenRecord* record) {
  return OpenDoor(Module(), record, [](const char* path, void** opened) {
    ImageHandle* image = nullptr;
    OX_TRY(OpenImage(path, Module().settings, &image));
    *opened = image;
    return Success();
  });
}

// Shared by the ANSI and wide extended exports. The prepared record is turned into the extended
// form together with the image path, and a failed conversion is reported as out of memory.
template <class Record>
int FillHeaderEx(void* handle, Record* record) {
  // A null handle is answered without touching anything.
  if (!handle) return kNoHandleRead;
  auto* image = static_cast<ImageHandle*>(handle);
  host::HeaderRecord prepared;
  Status s = PrepareImageHeader(image, &prepared);
  if (s.failed()) return FinishExport(s);
  Record ex;
  if (!host::ToHeaderEx(prepared, ImagePath(image), &ex)) return FinishExport(OutOfMemory());
  host::CopyHeaderExToHost(ex, record);
  return kHostSuccess;
}

template <class Char>
int Process(void* handle, int operation, Char* destPath, Char* destName) {
  // The lambda captures `handle` and `operation` by reference and receives the destination strings
  // from ProcessDoor in the plugin's form.
  return ProcessDoor(handle, destPath, destName, [&](const char* path, const char* name) {
    return ProcessImageFile(static_cast<ImageHandle*>(handle), operation, path, name);
  });
}

template <class Char>
int Pack(Char* packedFile, Char* subPath, Char* srcPath, Char* addList, int flags) {
  // `flags` is captured by value; the packing reads the whole module, not just its settings.
  return PackDoor(Module(), packedFile, subPath, srcPath, addList,
                  [flags](const char* packed, const char* sub, const char* src, const char* names) {
                    return disk::PackFiles(packed, sub, src, names, flags, Module());
                  });
}

template <class Char>
int Delete(Char* packedFile, Char* deleteList) {
  return DeleteDoor(Module(), packedFile, deleteList, [](const char* packed, const char* names) {
    return disk::DeleteFiles(packed, names, Module().settings);
  });
}

template <class Char>
int CanHandle(Char* fileName) {
  return CanHandleDoor(Module(), fileName, DiskHoldsSomething);
}

}  // namespace

// A refused attach, such as a module path longer than kDiskModulePath allows, returns before any
// settings are read. Otherwise the configuration file is read over the defaults.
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
  host::HeaderRecord prepared;
  Status s = PrepareImageHeader(static_cast<ImageHandle*>(handle), &prepared);
  // The host's record is filled only on success; FinishExport turns every status, end of archive
  // included, into the host's code.
  if (s.ok()) host::CopyHeaderToHost(prepared, record);
  return FinishExport(s);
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
  // A null handle gets its own code. Otherwise the handle is freed and its close status is
  // reported.
  if (!handle) return kNoHandleClose;
  return FinishExport(CloseImage(static_cast<ImageHandle*>(handle)));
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
  // A fixed set of capabilities, the same on every call.
  return host::kCapsNew | host::kCapsModify | host::kCapsMultiple | host::kCapsDelete | host::kCapsOptions |
         host::kCapsByContent | host::kCapsSearchText;
}

// The host names its own settings file once the plugin is loaded, perhaps after the
// settings were read: when that moves the configuration file, they are read again from it.
OX_EXPORT void OX_HOSTCALL PackSetDefaultParams(host::DefaultParamsRecord* params) {
  DiskModule& m = Module();
  if (m.refused || !TakeHostSettingsFile(&m, params)) return;
  // The settings are reset to the defaults before loading, so nothing read from the earlier file
  // is kept once the new one is read.
  m.settings = DefaultDiskSettings();
  LoadSettings(m.paths.ConfigFilePath, &m.settings);
}

OX_EXPORT void OX_HOSTCALL ConfigurePacker(void* parent, void*) {
  // A refused module shows no dialog. The dialog edits the live settings in place and saves them
  // only on its save command.
  if (Module().refused) return;
  OptionsDialog options(Module().settings, Module().paths.ConfigFilePath);
  plat::RunDialog(Module().instance, dialog::kOptionsDialog, parent, options, dialog::kCancel);
}
