/*
 * Saves the current directory on construction and restores it on destruction. If it could not be
 * read, nothing is restored, and errors are ignored both ways.
 */
#include "scoped_current_dir.h"

#include <filesystem>
#include <system_error>

namespace oxtest {

ScopedCurrentDir::ScopedCurrentDir() {
  std::error_code ignored;
  saved_ = std::filesystem::current_path(ignored).string();
}

ScopedCurrentDir::~ScopedCurrentDir() {
  std::error_code ignored;
  if (!saved_.empty()) std::filesystem::current_path(saved_, ignored);
}

}  // namespace oxtest
