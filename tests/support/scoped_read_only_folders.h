// Every folder counts as one the process cannot write, for a scope: how tests show a
// plugin in a read-only folder when they run as root, whom no folder mode stops. The
// seam is an environment variable, so it reaches the plugin modules a test loads and
// the programs it starts.
#pragma once
#include "scoped_env.h"

namespace oxtest {

class ScopedReadOnlyFolders {
 public:
  ScopedReadOnlyFolders() : env_("OXWEN_FOLDERS_READ_ONLY", "1") {}

 private:
  ScopedEnv env_;
};

}  // namespace oxtest
