#include <cstdlib>

#include "platform/folder_access.h"

namespace plat::seam {

// The variable is read on every call, and a set but empty value counts as off.
bool FoldersReadOnly() {
  const char* value = getenv("OXWEN_FOLDERS_READ_ONLY");
  return value && *value;
}

}  // namespace plat::seam
