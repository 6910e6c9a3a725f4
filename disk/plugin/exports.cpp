// The exports of the disk plugin: the host's names and calling convention, each a
// thin door into the plugin's operations through the shared export layer. A module
// whose load was refused answers every call with a failure and touches nothing.
#include "common/export_layer.h"
#include "common/host_api.h"
#include "common/host_text.h"
#include "common/naming_dialog.h"
#include "common/plugin_entry.h"
#include "disk/write/delete_files.h"
#include "disk/read/disk_image.h"
#include "disk/plugin/disk_module.h"
#include "disk/plugin/options_dialog.h"
#include "disk/write/pack_files.h"

using namespace ox;
using namespace ox::disk;

bool ox::OnProcessAttach(plat::ModuleHandle self) {
  DiskModule& m = Module();
  if (!AttachPlugin(&m, self, kDiskModulePath)) return false;
  LoadSettings(m.paths.ConfigFilePath, &m.settings);
  return true;
}

OX_EXPORT void* OX_HOSTCALL OpenArchive(host::OpenArchiveRecord* record) {
  if (Module().refused) {
    record->openResult = kHostEOpen;
    return nullptr;
  }
  DiskImage* image = nullptr;
  record->openResult = FinishExport(disk::OpenArchive(record->archiveName, Module().settings, &image));
  return image;
}

OX_EXPORT int OX_HOSTCALL ReadHeader(void* handle, host::HeaderRecord* record) {
  if (!handle) return kNoHandleRead;
  return FinishExport(disk::ReadHeader(static_cast<DiskImage*>(handle), record));
}

OX_EXPORT int OX_HOSTCALL ProcessFile(void* handle, int operation, char* destPath, char* destName) {
  if (!handle) return kNoHandleRead;
  return FinishExport(disk::ProcessFile(static_cast<DiskImage*>(handle), operation, destPath, destName));
}

OX_EXPORT int OX_HOSTCALL CloseArchive(void* handle) {
  if (!handle) return kNoHandleClose;
  return FinishExport(disk::CloseArchive(static_cast<DiskImage*>(handle)));
}

OX_EXPORT int OX_HOSTCALL PackFiles(char* packedFile, char* subPath, char* srcPath, char* addList, int flags) {
  if (Module().refused || !packedFile) return kHostEOpen;
  FromHost packed(packedFile, FromHost::kText), sub(subPath, FromHost::kText), src(srcPath, FromHost::kText);
  FromHost names(addList, FromHost::kList);
  if (packed.failed() || sub.failed() || src.failed() || names.failed()) return FinishExport(OutOfMemory());
  return FinishExport(disk::PackFiles(packed.get(), sub.get(), src.get(), names.get(), flags, Module()));
}

OX_EXPORT int OX_HOSTCALL DeleteFiles(char* packedFile, char* deleteList) {
  if (Module().refused || !packedFile) return kHostEOpen;
  FromHost packed(packedFile, FromHost::kText), names(deleteList, FromHost::kList);
  if (packed.failed() || names.failed()) return FinishExport(OutOfMemory());
  return FinishExport(disk::DeleteFiles(packed.get(), names.get(), Module().settings));
}

OX_EXPORT int OX_HOSTCALL GetPackerCaps() {
  return host::kCapsNew | host::kCapsModify | host::kCapsMultiple | host::kCapsDelete | host::kCapsOptions |
         host::kCapsSearchText;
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

// One function serves both callback setters: the plugin reports no progress and asks for no volume.
// Linux hosts pass the handle -1 before packing and deleting; that is accepted too.
static void IgnoreCallback(void*, void*) {}

OX_EXPORT void OX_HOSTCALL SetChangeVolProc(void* handle, host::ChangeVolProc proc) {
  IgnoreCallback(handle, reinterpret_cast<void*>(proc));
}
OX_EXPORT void OX_HOSTCALL SetProcessDataProc(void* handle, host::ProcessDataProc proc) {
  IgnoreCallback(handle, reinterpret_cast<void*>(proc));
}
