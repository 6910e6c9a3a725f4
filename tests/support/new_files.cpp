/*
 * Finds the files left beside an image by writes that did not finish. These are the names in the
 * image's folder that the write code's IsReplacementName accepts for the image's name, with
 * folders left out.
 */
#include "new_files.h"

#include <algorithm>
#include <filesystem>

#include "common/writing/replacing_write.h"

namespace oxtest {

std::vector<std::string> NewFilesBeside(const std::string& image) {
  namespace fs = std::filesystem;
  const fs::path path(image);
  const std::string name = path.filename().string();
  std::vector<std::string> found;
  for (const std::string& f : FilesIn(path.parent_path().string()))
    if (ox::IsReplacementName(name.c_str(), f.c_str()) && !fs::is_directory(path.parent_path() / f))
      found.push_back(f);
  return found;
}

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ignored;
  // The error_code form makes a missing folder give an empty list rather than throw; sorting gives
  // both functions a stable order.
  for (const auto& e : std::filesystem::directory_iterator(folder, ignored)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace oxtest
