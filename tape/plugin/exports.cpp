// The exports of Nalmet: the host's names and calling convention, each a thin door
// into the plugin's operations through the shared export layer. A module whose load
// was refused answers every call with a failure and touches nothing.
#include "common/export_layer.h"
#include "common/host_api.h"
#include "common/host_boundary.h"
#include "common/host_text.h"
#include "common/naming_dialog.h"
#include "common/plugin_entry.h"
#include "common/settings.h"
#include "platform/dialog.h"
#include "tape/plugin/options_dialog.h"
#include "tape/write/tape_deleting.h"
#include "tape/read/tape_image.h"
#include "tape/plugin/tape_module.h"
#include "tape/write/tape_packing.h"
#include "tape/read/tape_reading.h"

using namespace ox;
using namespace ox::tape;

namespace {

constexpr int kPackerCaps = host::kCapsNew | host::kCapsModify | host::kCapsMultiple | host::kCapsDelete |
                            host::kCapsOptions | host::kCapsSearchText;

}  // namespace

bool ox::OnProcessAttach(plat::ModuleHandle self) {
  TapeModule& m = Module();
  if (!AttachPlugin(&m, self, kTapeModulePath)) return false;
  if (m.paths.ConfigFilePath[0]) LoadSettings(m.paths.ConfigFilePath, &m.naming);
  return true;
}

OX_EXPORT void* OX_HOSTCALL OpenArchive(host::OpenArchiveRecord* archiveData) {
  if (Module().refused) {
    archiveData->openResult = kHostEOpen;
    return nullptr;
  }
  TapeImage* image = nullptr;
  archiveData->openResult = FinishExport(OpenTapeImage(archiveData->archiveName, kReadAccess, Module().naming, &image));
  return image;
}

OX_EXPORT int OX_HOSTCALL ReadHeader(void* handle, host::HeaderRecord* headerData) {
  if (!handle) return kNoHandleRead;
  const host::HeaderRecord* record = HostTapeRecord(static_cast<TapeImage*>(handle));
  if (!record) return kHostEndArchive;
  host::CopyHeaderToHost(*record, headerData);
  return kHostSuccess;
}

OX_EXPORT int OX_HOSTCALL ProcessFile(void* handle, int operation, char* destPath, char* destName) {
  if (!handle) return kNoHandleRead;
  return FinishExport(ProcessTapeEntry(static_cast<TapeImage*>(handle), operation, destPath, destName));
}

OX_EXPORT int OX_HOSTCALL CloseArchive(void* handle) {
  if (!handle) return kNoHandleClose;
  return FinishExport(CloseTapeImage(static_cast<TapeImage*>(handle)));
}

OX_EXPORT int OX_HOSTCALL PackFiles(char* packedFile, char* subPath, char* srcPath, char* addList, int flags) {
  if (Module().refused || !packedFile) return kHostEOpen;
  FromHost packed(packedFile, FromHost::kText), sub(subPath, FromHost::kText), src(srcPath, FromHost::kText);
  FromHost names(addList, FromHost::kList);
  if (packed.failed() || sub.failed() || src.failed() || names.failed()) return FinishExport(OutOfMemory());
  return FinishExport(PackTapeFiles(packed.get(), sub.get(), src.get(), names.get(), flags, Module().naming));
}

OX_EXPORT int OX_HOSTCALL DeleteFiles(char* packedFile, char* deleteList) {
  if (Module().refused || !packedFile) return kHostEOpen;
  FromHost packed(packedFile, FromHost::kText), names(deleteList, FromHost::kList);
  if (packed.failed() || names.failed()) return FinishExport(OutOfMemory());
  return FinishExport(DeleteTapeFiles(packed.get(), names.get(), Module().naming));
}

OX_EXPORT int OX_HOSTCALL GetPackerCaps() { return Module().refused ? 0 : kPackerCaps; }

// The host names its own settings file once the plugin is loaded, perhaps after the
// settings were read: when that moves the configuration file, they are read again from it.
OX_EXPORT void OX_HOSTCALL PackSetDefaultParams(host::DefaultParamsRecord* params) {
  TapeModule& m = Module();
  if (m.refused || !TakeHostSettingsFile(&m, params)) return;
  m.naming = DefaultNamingMode();
  if (m.paths.ConfigFilePath[0]) LoadSettings(m.paths.ConfigFilePath, &m.naming);
}

OX_EXPORT void OX_HOSTCALL ConfigurePacker(void* parent, void* dllInstance) {
  (void)dllInstance;  // the dialog comes from the instance kept at load
  TapeModule& module = Module();
  if (module.refused) return;
  TapeOptionsDialog options(&module.naming, module.paths.ConfigFilePath);
  plat::RunDialog(module.instance, dialog::kOptionsDialog, parent, options, dialog::kCancel);
}

// The plugin never reports progress and never asks for another volume (Linux hosts
// pass the handle -1 here before packing and deleting).
OX_EXPORT void OX_HOSTCALL SetChangeVolProc(void* handle, host::ChangeVolProc callback) {
  (void)handle;
  (void)callback;
}

OX_EXPORT void OX_HOSTCALL SetProcessDataProc(void* handle, host::ProcessDataProc callback) {
  (void)handle;
  (void)callback;
}
