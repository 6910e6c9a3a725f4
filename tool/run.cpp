#include "tool/run.h"

#include <cstdio>
#include <cstring>

#include "common/settings/config_choice.h"
#include "common/host/host_api.h"
#include "common/host/installed_plugins.h"
#include "common/settings/settings.h"
#include "common/text/text_forms.h"
#include "common/text/utf.h"
#include "platform/file.h"
#include "platform/profile.h"
#include "tool/command_line.h"
#include "tool/messages.h"
#include "tool/name_dialog.h"

namespace ox::tool {

namespace {

constexpr const char* kUsage =
    "Invalid arguments.\n\nUSAGE:\ndreskin <-newmbd | -newtap> <\"file path\" | -askname \"directory\">";

struct PluginChoice {
  const char* file;
  const char* notFound;
  const char* extension;
};

// Hosts load 64-bit plugins under their own extension, and so does the 64-bit tool.
#if defined(_WIN32) && defined(_WIN64)
constexpr PluginChoice kDiskPlugin = {"Vorkel.wcx64", "Vorkel.wcx64 not found", ".mbd"};
constexpr PluginChoice kTapePlugin = {"Nalmet.wcx64", "Nalmet.wcx64 not found", ".tap"};
#else
constexpr PluginChoice kDiskPlugin = {"Vorkel.wcx", "Vorkel.wcx not found", ".mbd"};
constexpr PluginChoice kTapePlugin = {"Nalmet.wcx", "Nalmet.wcx not found", ".tap"};
#endif

int ShowDebugText(const char* commandLine, const Arguments& args) {
  static const char kHead[] = "DEBUG MODE\n";
  size_t size = strlen(kHead) + strlen(commandLine) + 1 + 1;
  for (int i = 0; i < args.count; ++i) size += strlen(args[i]) + 1;
  char text[kDebugTextSize];
  if (size > sizeof text) {
    ToolMessage("Command line too long");
    return kExitDebug;
  }
  char* out = text;
  auto put = [&out](const char* s) {
    size_t n = strlen(s);
    memcpy(out, s, n);
    out += n;
  };
  put(kHead);
  put(commandLine);
  put("\n");
  for (int i = 0; i < args.count; ++i) {
    put(args[i]);
    put("\n");
  }
  *out = 0;
  ToolMessage(Utf16Units(text, strlen(text)) > kDebugTextLimit ? "Command line too long" : text);
  return kExitDebug;
}

// The tool's settings file, by the rule of the plugins (it has no host to name one): beside
// the program when that folder is writable or holds the file, else the user's settings
// folder where the platform has one. False when there is none, as when the program's own
// path does not fit in 1023 characters on Windows: then the remembered name is neither read
// nor written anywhere.
bool ToolConfigPath(plat::ModuleHandle module, char* configPath) {
  char own[kPathBufferSize];
  uint32_t n = plat::GetModulePath(module, own, sizeof own);
  ConfigPaths paths = {};
  if (n == 0 || n >= sizeof own || Utf16Units(own, n) > kOwnPathLimit || !BuildConfigPath(own, &paths))
    paths.ConfigFilePath[0] = 0;
  ChooseConfigFile(paths.ConfigFilePath, nullptr, configPath);
  return configPath[0] != 0;
}

// The plugin's PackFiles on a new image: the target, no sub-path, the current directory as
// the source, an empty list, no flags.
int CallPackFiles(host::PackFilesWFn packFilesW, host::PackFilesFn packFiles, const char* target,
                  const char* currentDir) {
  if (packFilesW) {
    HeapBlock<char16_t> wideTarget = WideFromUtf8(target, strlen(target));
    HeapBlock<char16_t> wideDir = WideFromUtf8(currentDir, strlen(currentDir));
    if (!wideTarget || !wideDir) return kHostNoMemory;
    char16_t emptyList[2] = {0, 0};
    return packFilesW(wideTarget.get(), nullptr, wideDir.get(), emptyList, 0);
  }
  char ansiTarget[kTargetPathSize], ansiDir[kCurrentDirSize];
  if (!Utf8ToAnsi(target, ansiTarget, sizeof ansiTarget) || !Utf8ToAnsi(currentDir, ansiDir, sizeof ansiDir))
    return kHostNoMemory;
  char emptyList[2] = {0, 0};
  return packFiles(ansiTarget, nullptr, ansiDir, emptyList, 0);
}

bool FileExists(const char* path) {
  plat::Handle file;
  if (!plat::OpenFile(path, 0, plat::kShareRead | plat::kShareWrite, plat::Disposition::kOpenExisting,
                      plat::kHintNone, &file)) {
    return false;
  }
  plat::CloseFile(file);
  return true;
}

}  // namespace

bool JoinDirectoryAndName(char* target, const char* name) {
  size_t dirLength = strlen(target), nameLength = strlen(name);
  if (Utf16Units(name, nameLength) + Utf16Units(target, dirLength) + 1 > kTargetPathLimit ||
      nameLength + dirLength + 2 > kTargetPathSize)
    return false;
  bool separated = dirLength > 0 && (target[dirLength - 1] == '/' || target[dirLength - 1] == '\\');
  if (!separated) target[dirLength++] = '\\';
  memcpy(target + dirLength, name, nameLength + 1);
  return true;
}

int RunTool(plat::ModuleHandle module, const char* commandLine) {
  Arguments args;
  if (!SplitCommandLine(commandLine, &args)) return kExitRefused;
  if (commandLine[0] == '#') return ShowDebugText(commandLine, args);

  bool disk = false, tape = false, askName = false, invalid = false;
  const char* pathArgument = nullptr;
  for (int i = 0; i < args.count; ++i) {
    if (strcmp(args[i], "-newmbd") == 0) disk = true;
    else if (strcmp(args[i], "-newtap") == 0) tape = true;
    else if (strcmp(args[i], "-askname") == 0) askName = true;
    else if (pathArgument) invalid = true;
    else pathArgument = args[i];
  }
  if (disk == tape || !pathArgument || invalid) {
    ToolMessage(kUsage);
    return kExitRefused;
  }
  const PluginChoice& plugin = disk ? kDiskPlugin : kTapePlugin;

  // Never unloaded: the library goes away with the process.
  void* library = plat::LoadModuleByName(plugin.file);
  char installed[kPathBufferSize];
  if (!library && InstalledPluginPath(plugin.file, installed, sizeof installed)) {
    library = plat::LoadModule(installed);
  }
  if (!library) {
    ToolMessage(plugin.notFound);
    return kExitNoPlugin;
  }
  // The wide export takes any path; a plugin without it gets the ANSI one.
  auto packFilesW = reinterpret_cast<host::PackFilesWFn>(plat::GetExport(library, "PackFilesW"));
  auto packFiles = reinterpret_cast<host::PackFilesFn>(plat::GetExport(library, "PackFiles"));
  if (!packFiles && !packFilesW) {
    ToolMessage("PackFiles() function not found");
    return kExitNoPlugin;
  }

  char configPath[kPathBufferSize];
  char name[kNameSize] = {};
  bool haveConfig = ToolConfigPath(module, configPath);
  if (haveConfig) {
    plat::ProfileReadString(kConfigSection, kKeyDefImageName, kDefaultImageName, name, kNameSize, configPath);
    LimitName(name);
  }

  char target[kTargetPathSize];
  size_t pathLength = strlen(pathArgument);
  if (Utf16Units(pathArgument, pathLength) > kTargetPathLimit || pathLength + 1 > sizeof target) {
    ToolMessage("Path too long");
    return kExitPathTooLong;
  }
  memcpy(target, pathArgument, pathLength + 1);

  if (askName) {
    uint32_t selected = OfferName(name, plugin.extension);
    intptr_t answer = NameDialog(module, name, static_cast<int>(selected));
    if (answer == 2) return kExitRefused;
    if (answer != 1) {
      ToolMessage("Error showing dialog");
      return kExitPathTooLong;
    }
    if (!JoinDirectoryAndName(target, name)) {
      ToolMessage("Path too long");
      return kExitPathTooLong;
    }
    // Remembered before the file is made, so a failed creation still keeps the name.
    if (haveConfig) SaveImageName(configPath, name);
  }

  if (FileExists(target)) {
    ToolMessage("File already exists.");
    return kExitRefused;
  }

  char currentDir[kCurrentDirSize];
  uint32_t currentLength = plat::CurrentDir(currentDir, sizeof currentDir);
  if (currentLength == 0 || currentLength >= sizeof currentDir ||
      Utf16Units(currentDir, currentLength) > kCurrentDirLimit) {
    ToolMessage("Path too long");
    return kExitNoCurrentDir;
  }

  int result = CallPackFiles(packFilesW, packFiles, target, currentDir);
  plat::ChangeDir(currentDir);  // the plugin leaves its own choice current
  if (result != 0) ToolMessage(ResultText(result));
  return result;
}

}  // namespace ox::tool
