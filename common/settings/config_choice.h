// Where a program keeps its configuration file: the one rule of both plugins and the tool.
#pragma once
#include "common/host/host_api.h"
#include "common/settings/settings.h"

namespace ox {

enum class ConfigPlace { kBesideModule, kHostFolder, kUserFolder };

// 1. Beside the module, when its folder is writable or already holds the file (a portable
//    install keeps working as it always has);
// 2. otherwise in the folder of the host's settings file, when the host named one;
// 3. otherwise in the user's settings folder where the platform has one (POSIX:
//    $XDG_CONFIG_HOME/oxwen/, by default ~/.config/oxwen/);
// 4. otherwise beside the module all the same (Windows without a host's file).
// besideModule is the path BuildConfigPath formed, empty when it did not fit;
// hostSettingsFile is null or a name that HostSettingsFile accepted. A candidate that
// does not fit a path buffer is passed over. The chosen path goes to configPath (empty
// only when the module's own path did not fit and nothing else applies).
ConfigPlace ChooseConfigFile(const char* besideModule, const char* hostSettingsFile,
                             char configPath[kPathBufferSize]);

// The host's settings file named by the record, or null when the record cannot be used:
// no record, one smaller than ours, a name that is empty, not terminated within its
// field or without a folder.
const char* HostSettingsFile(const host::DefaultParamsRecord* record);

}  // namespace ox
