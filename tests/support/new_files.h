// What writes leave beside an image: the new files of writes that did not finish.
#pragma once
#include <string>
#include <vector>

namespace oxtest {

// The names (without folder) of the files (not folders) in the image's folder that are
// new files of writes of that image, sorted.
std::vector<std::string> NewFilesBeside(const std::string& image);

// Every name in a folder, sorted.
std::vector<std::string> FilesIn(const std::string& folder);

}  // namespace oxtest
