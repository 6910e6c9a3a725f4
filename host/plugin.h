// A packer plugin loaded the way a file manager loads it: by path, exports bound by name.
#pragma once
#include <string>
#include <vector>

#include "common/host/host_api.h"

namespace oxhost {

struct Plugin {
  void* module = nullptr;
  ox::host::OpenArchiveFn openArchive = nullptr;
  ox::host::ReadHeaderFn readHeader = nullptr;
  ox::host::ProcessFileFn processFile = nullptr;
  ox::host::CloseArchiveFn closeArchive = nullptr;
  ox::host::PackFilesFn packFiles = nullptr;
  ox::host::DeleteFilesFn deleteFiles = nullptr;
  ox::host::GetPackerCapsFn getPackerCaps = nullptr;
  ox::host::ConfigurePackerFn configurePacker = nullptr;
  ox::host::SetChangeVolProcFn setChangeVolProc = nullptr;
  ox::host::SetProcessDataProcFn setProcessDataProc = nullptr;
  ox::host::PackSetDefaultParamsFn packSetDefaultParams = nullptr;  // optional
  // The wide interface, the extended records and detection by content: optional, as for hosts.
  ox::host::ReadHeaderExFn readHeaderEx = nullptr;
  ox::host::OpenArchiveWFn openArchiveW = nullptr;
  ox::host::ReadHeaderExWFn readHeaderExW = nullptr;
  ox::host::ProcessFileWFn processFileW = nullptr;
  ox::host::PackFilesWFn packFilesW = nullptr;
  ox::host::DeleteFilesWFn deleteFilesW = nullptr;
  ox::host::SetChangeVolProcWFn setChangeVolProcW = nullptr;
  ox::host::SetProcessDataProcWFn setProcessDataProcW = nullptr;
  ox::host::CanYouHandleThisFileFn canYouHandleThisFile = nullptr;
  ox::host::CanYouHandleThisFileWFn canYouHandleThisFileW = nullptr;

  // Capability flags, or -1 when the plugin does not report them.
  int Caps() const { return getPackerCaps ? getPackerCaps() : -1; }
  // Whether the wide reading, packing and deleting exports are all there.
  bool HasWideExports() const {
    return openArchiveW && readHeaderExW && processFileW && packFilesW && deleteFilesW;
  }
  // Before packing and deleting a host hands over its callbacks, with no archive open
  // (handle -1); Linux hosts call the ANSI and the wide setters both.
  void SetCallbacks() const;

  // Loads the plugin; returns an error text, empty on success.
  std::string Load(const std::string& path);
};

// The plugin for an archive: Vorkel for .mbd, Nalmet for .tap, beside this program or
// else in the installed plugin folders.
std::string PluginPathFor(const std::string& archive);

// Both plugins, found as FindPlugin finds a bare file name.
std::vector<std::string> AllPluginPaths();

// A plugin given by bare file name, looked for as a host's library search does (this
// program's folder, then the current one), then in the installed plugin folders. A path
// with a folder, or a name found nowhere, comes back unchanged.
std::string FindPlugin(const std::string& fileName);

// A host result code as a clear message.
std::string ResultText(int code);

}  // namespace oxhost
