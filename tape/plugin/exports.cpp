// The exports of Nalmet: the host's names and calling convention, each a thin door
// into the plugin's operations through the shared export layer. A module whose load
// was refused answers every call with a failure and touches nothing. The ANSI and the
// wide exports convert their strings to the plugin's forms (paths in UTF-8, names as
// listed) and share everything after that.
#include "common/exports/export_doors.h"
#include "common/exports/export_layer.h"
#include "common/host/host_api.h"
#include "common/host/host_boundary.h"
#include "common/host/host_text.h"
#include "common/naming/naming_dialog.h"
#include "common/exports/plugin_entry.h"
#include "common/settings/settings.h"
#include "common/text/text_forms.h"
#include "platform/dialog.h"
#include "tape/plugin/options_dialog.h"
#include "tape/write/tape_deleting.h"
#include "tape/read/tape_detect.h"
#include "tape/read/tape_image.h"
#include "tape/plugin/tape_module.h"
#include "tape/write/tape_packing.h"
#include "tape/read/tape_reading.h"

using namespace ox;
using namespace ox::tape;

namespace {

constexpr int kPackerCaps = host::kCapsNew | host::kCapsModify | host::kCapsMultiple | host::kCapsDelete |
                            host::kCapsOptions | host::kCapsByContent | host::kCapsSearchText;

template <class OpenRecord>
void* Open(OpenRecord* archiveData) {
  return OpenDoor(Module(), archiveData, [](const char* path, void** opened) {
    TapeImage* image = nullptr;
    OX_TRY(OpenTapeImage(path, kReadAccess, Module().naming, &image));
    // The ANSI record names the archive in its own form.
    if (!Utf8ToAnsi(image->archiveName, image->record.archiveName, sizeof image->record.archiveName)) {
      (void)CloseTapeImage(image);  // nothing was written: the failure to report is memory's
      return OutOfMemory();
    }
    *opened = image;
    return Success();
  });
}

template <class Record>
int FillHeaderEx(void* handle, Record* headerData) {
  if (!handle) return kNoHandleRead;
  auto* image = static_cast<TapeImage*>(handle);
  const host::HeaderRecord* record = HostTapeRecord(image);
  if (!record) return kHostEndArchive;
  Record ex;
  if (!host::ToHeaderEx(*record, image->archiveName, &ex)) return FinishExport(OutOfMemory());
  host::CopyHeaderExToHost(ex, headerData);
  return kHostSuccess;
}

template <class Char>
int Process(void* handle, int operation, Char* destPath, Char* destName) {
  return ProcessDoor(handle, destPath, destName, [&](const char* path, const char* name) {
    return ProcessTapeEntry(static_cast<TapeImage*>(handle), operation, path, name);
  });
}

template <class Char>
int Pack(Char* packedFile, Char* subPath, Char* srcPath, Char* addList, int flags) {
  return PackDoor(Module(), packedFile, subPath, srcPath, addList,
                  [flags](const char* packed, const char* sub, const char* src, const char* names) {
                    return PackTapeFiles(packed, sub, src, names, flags, Module().naming);
                  });
}

template <class Char>
int Delete(Char* packedFile, Char* deleteList) {
  return DeleteDoor(Module(), packedFile, deleteList, [](const char* packed, const char* names) {
    return DeleteTapeFiles(packed, names, Module().naming);
  });
}

template <class Char>
int CanHandle(Char* fileName) {
  return CanHandleDoor(Module(), fileName, TapeHoldsSomething);
}

}  // namespace

bool ox::OnProcessAttach(plat::ModuleHandle self) {
  TapeModule& m = Module();
  if (!AttachPlugin(&m, self, kTapeModulePath)) return false;
  if (m.paths.ConfigFilePath[0]) LoadSettings(m.paths.ConfigFilePath, &m.naming);
  return true;
}

OX_EXPORT void* OX_HOSTCALL OpenArchive(host::OpenArchiveRecord* archiveData) { return Open(archiveData); }
OX_EXPORT void* OX_HOSTCALL OpenArchiveW(host::OpenArchiveRecordW* archiveData) { return Open(archiveData); }

OX_EXPORT int OX_HOSTCALL ReadHeader(void* handle, host::HeaderRecord* headerData) {
  if (!handle) return kNoHandleRead;
  const host::HeaderRecord* record = HostTapeRecord(static_cast<TapeImage*>(handle));
  if (!record) return kHostEndArchive;
  host::CopyHeaderToHost(*record, headerData);
  return kHostSuccess;
}
OX_EXPORT int OX_HOSTCALL ReadHeaderEx(void* handle, host::HeaderRecordEx* headerData) {
  return FillHeaderEx(handle, headerData);
}
OX_EXPORT int OX_HOSTCALL ReadHeaderExW(void* handle, host::HeaderRecordExW* headerData) {
  return FillHeaderEx(handle, headerData);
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
  return FinishExport(CloseTapeImage(static_cast<TapeImage*>(handle)));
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
