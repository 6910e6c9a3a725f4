/*
 * Loads packer plugins and finds their files. Plugin::Load opens a module and binds each export by
 * name into the struct's function pointers. SetCallbacks then gives the plugin the host's fixed
 * volume and progress callbacks. The free functions choose a plugin path from a bare name or from
 * an archive's extension, and turn result codes into text.
 */
#include "plugin.h"

#include <algorithm>
#include <cctype>

#include "common/host/installed_plugins.h"
#include "common/text/utf.h"
#include "platform/file.h"
#include "platform/module.h"

namespace oxhost {

std::string Plugin::Load(const std::string& path) {
  module = plat::LoadModule(path.c_str());
  if (!module) return "cannot load plugin " + path;
  // The lambda casts the raw export address to the exact pointer type of the member it is given,
  // so one helper serves every signature; optional exports are bound the same way and are tested
  // for null where they are used.
  auto bind = [&](auto& fn, const char* name) { fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(plat::GetExport(module, name)); };
  bind(openArchive, "OpenArchive");
  bind(readHeader, "ReadHeader");
  bind(processFile, "ProcessFile");
  bind(closeArchive, "CloseArchive");
  bind(packFiles, "PackFiles");
  bind(deleteFiles, "DeleteFiles");
  bind(getPackerCaps, "GetPackerCaps");
  bind(configurePacker, "ConfigurePacker");
  bind(setChangeVolProc, "SetChangeVolProc");
  bind(setProcessDataProc, "SetProcessDataProc");
  bind(packSetDefaultParams, "PackSetDefaultParams");
  bind(readHeaderEx, "ReadHeaderEx");
  bind(openArchiveW, "OpenArchiveW");
  bind(readHeaderExW, "ReadHeaderExW");
  bind(processFileW, "ProcessFileW");
  bind(packFilesW, "PackFilesW");
  bind(deleteFilesW, "DeleteFilesW");
  bind(setChangeVolProcW, "SetChangeVolProcW");
  bind(setProcessDataProcW, "SetProcessDataProcW");
  bind(canYouHandleThisFile, "CanYouHandleThisFile");
  bind(canYouHandleThisFileW, "CanYouHandleThisFileW");
  // Only these four exports are required, so a plugin that can only read archives still loads.
  if (!openArchive || !readHeader || !processFile || !closeArchive)
    return "plugin " + path + " lacks the reading exports";
  return "";
}

namespace {
int OX_HOSTCALL ChangeVolume(char*, int) { return 0; }  // there is no other volume
int OX_HOSTCALL ProcessData(char*, int) { return 1; }   // go on
// The wide callbacks give the same answers as the narrow ones.
int OX_HOSTCALL ChangeVolumeW(ox::host::WideChar*, int) { return 0; }
int OX_HOSTCALL ProcessDataW(ox::host::WideChar*, int) { return 1; }
}  // namespace

void Plugin::SetCallbacks() const {
  // Each setter is optional and is skipped when the plugin lacks it; all of them receive this same
  // handle value.
  void* none = reinterpret_cast<void*>(static_cast<intptr_t>(-1));
  if (setChangeVolProc) setChangeVolProc(none, ChangeVolume);
  if (setProcessDataProc) setProcessDataProc(none, ProcessData);
  if (setChangeVolProcW) setChangeVolProcW(none, ChangeVolumeW);
  if (setProcessDataProcW) setProcessDataProcW(none, ProcessDataW);
}

namespace {

// This program's folder, with its separator.
std::string ProgramFolder() {
  char self[ox::kMaxPathBytes];
  // A null module asks for the program's own path; a length of 0, or one that fills the whole
  // buffer (a cut path), leaves dir empty and so the result empty.
  uint32_t n = plat::GetModulePath(nullptr, self, sizeof self);
  std::string dir = n > 0 && n < sizeof self ? std::string(self, n) : std::string();
  size_t cut = dir.find_last_of("/\\");
  // Either separator counts, and cut + 1 keeps it, so a file name can be appended directly.
  return cut == std::string::npos ? "" : dir.substr(0, cut + 1);
}

bool Exists(const std::string& path) { return plat::GetAttributes(path.c_str()) != plat::kInvalidAttributes; }

std::string Installed(const std::string& fileName) {
  char path[4096];
  return ox::InstalledPluginPath(fileName.c_str(), path, sizeof path) ? path : "";
}

}  // namespace

std::string FindPlugin(const std::string& fileName) {
  // Any separator marks a path, which is returned without a search.
  if (fileName.find_first_of("/\\") != std::string::npos) return fileName;
  // When the program folder is unknown, the first candidate is just the bare name, so it is
  // resolved against the current folder.
  std::string candidates[] = {ProgramFolder() + fileName, "./" + fileName, Installed(fileName)};
  for (const std::string& path : candidates)
    if (!path.empty() && Exists(path)) return path;
  return fileName;
}

namespace {
#if defined(_WIN64)
// 64-bit Windows builds look for the .wcx64 file name; every other build looks for .wcx.
const char* const kSuffix = ".wcx64";
#else
const char* const kSuffix = ".wcx";
#endif
}  // namespace

std::vector<std::string> AllPluginPaths() {
  return {FindPlugin(std::string("Vorkel") + kSuffix), FindPlugin(std::string("Nalmet") + kSuffix)};
}

std::string PluginPathFor(const std::string& archive) {
  std::string ext;
  // The extension is the text after the last dot, compared in lower case: "GAME.TRD" gives "trd",
  // and a name without a dot, or with an unlisted extension, gives "".
  size_t dot = archive.find_last_of('.');
  if (dot != std::string::npos) ext = archive.substr(dot + 1);
  // The cast to unsigned char keeps tolower's argument in its valid range for bytes of 128 and up.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(tolower(c)); });
  std::string name;
  if (ext == "mbd" || ext == "trd" || ext == "scl") name = std::string("Vorkel") + kSuffix;
  else if (ext == "tap" || ext == "tzx") name = std::string("Nalmet") + kSuffix;
  else return "";
  std::string beside = ProgramFolder() + name, installed = Installed(name);
  // The copy beside the program wins when it exists. The installed copy is used only when its
  // lookup succeeds and it exists. Otherwise the path beside the program comes back even if it is
  // missing.
  return Exists(beside) || installed.empty() || !Exists(installed) ? beside : installed;
}

std::string ResultText(int code) {
  // Codes with no case here, such as 20 or 22, give "unknown result".
  switch (code) {
    case 0: return "success";
    case 1: return "failed (the plugin showed why)";
    case 10: return "no more files in archive";
    case 11: return "not enough memory";
    case 12: return "data is bad";
    case 13: return "archive data is bad";
    case 14: return "archive format unknown";
    case 15: return "cannot open existing file";
    case 16: return "cannot create file";
    case 17: return "error closing file";
    case 18: return "error reading from file";
    case 19: return "error writing to file";
    case 21: return "function aborted by user";
    case 24: return "function not supported";
    default: return "unknown result";
  }
}

}  // namespace oxhost
