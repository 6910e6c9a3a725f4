#include "common/settings/config_choice.h"

#include <cstring>

#include "platform/file.h"
#include "platform/folder_access.h"

namespace ox {

namespace {

// The application folder under the user's settings folder.
constexpr const char* kUserFolderName = "oxwen";

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The length of the folder part of a path, through its last separator; 0 without one.
size_t FolderLength(const char* path) {
  size_t n = strlen(path);
  while (n > 0 && !IsSeparator(path[n - 1])) --n;
  return n;
}

bool IsFile(const char* path) {
  uint32_t attributes = plat::GetAttributes(path);
  return attributes != plat::kInvalidAttributes && !(attributes & plat::kAttrDirectory);
}

// folder (its first folderLength characters) + "Oxwen.cfg", when it fits.
bool ConfigIn(const char* folder, size_t folderLength, char configPath[kPathBufferSize]) {
  size_t nameLength = strlen(kConfigFileName);
  // Checked before anything is written: the folder may be in the buffer written to.
  if (Utf16Units(folder, folderLength) + nameLength > kMaxPathChars) return false;
  memmove(configPath, folder, folderLength);
  memcpy(configPath + folderLength, kConfigFileName, nameLength + 1);
  return true;
}

bool BesideModuleWins(const char* besideModule) {
  if (!besideModule[0]) return false;
  if (IsFile(besideModule)) return true;
  char folder[kPathBufferSize];
  size_t n = FolderLength(besideModule);
  // A module path without a folder keeps its file in the current directory.
  if (n == 0) return plat::FolderWritable(".");
  memcpy(folder, besideModule, n);
  folder[n] = 0;
  return plat::FolderWritable(folder);
}

}  // namespace

ConfigPlace ChooseConfigFile(const char* besideModule, const char* hostSettingsFile,
                             char configPath[kPathBufferSize]) {
  if (BesideModuleWins(besideModule)) {
    memmove(configPath, besideModule, strlen(besideModule) + 1);  // the two may be one buffer
    return ConfigPlace::kBesideModule;
  }
  if (hostSettingsFile && ConfigIn(hostSettingsFile, FolderLength(hostSettingsFile), configPath)) {
    return ConfigPlace::kHostFolder;
  }
  char user[kPathBufferSize];
  if (plat::UserConfigFolder(kUserFolderName, user, sizeof user) && ConfigIn(user, strlen(user), configPath)) {
    return ConfigPlace::kUserFolder;
  }
  memmove(configPath, besideModule, strlen(besideModule) + 1);  // the two may be one buffer
  return ConfigPlace::kBesideModule;
}

const char* HostSettingsFile(const host::DefaultParamsRecord* record) {
  if (!record || record->size < static_cast<int32_t>(sizeof *record)) return nullptr;
  const char* name = record->hostSettingsFile;
  if (!memchr(name, 0, sizeof record->hostSettingsFile) || !name[0] || FolderLength(name) == 0) return nullptr;
  return name;
}

}  // namespace ox
