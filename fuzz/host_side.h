// What a host does around the plugin's calls: a scratch folder, image files, the
// walk through an archive (list, test or extract), adding and deleting.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "plugin.h"

namespace oxfuzz {

// One scratch folder for the whole fuzzing process, emptied before every input.
class Workspace {
 public:
  static Workspace& Get();
  const std::string& root() const { return root_; }
  std::string Path(const std::string& name) const { return root_ + "/" + name; }
  // Makes the folder the current directory again (writing calls change it).
  void Enter() const;
  // Empties the folder and enters it.
  void Clear();

 private:
  Workspace();
  ~Workspace();
  std::string root_;
};

std::vector<uint8_t> ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
// Writes a file and the folders on its way; false when the PC cannot hold it there.
bool MakeFile(const std::string& path, const std::vector<uint8_t>& bytes);

enum class Pass { kList, kTest, kExtract };

struct Walk {
  int openResult = 0;
  bool opened = false;
  int endResult = 0;           // what ended the listing: 10 is the clean end
  int failedEntries = 0;       // entries whose test or extraction failed
  std::vector<std::string> names;
  std::vector<bool> directories;
  std::vector<std::string> Directories() const;
  bool Lists() const { return opened && endResult == 10; }
  bool Sound() const { return Lists() && failedEntries == 0; }
};

// Opens the image and reads every header, skipping, testing or extracting each entry
// into `folder`. A listed name that climbs out of the target folder is a finding.
Walk WalkArchive(const oxhost::Plugin& plugin, const std::string& image, Pass pass, const std::string& folder = "");

int PackFiles(oxhost::Plugin& plugin, const std::string& image, const std::string* subPath,
              const std::string& srcFolder, const std::vector<std::string>& names, int flags);
int DeleteFiles(oxhost::Plugin& plugin, const std::string& image, const std::vector<std::string>& names);

// Reports a finding with the plugin's last messages and stops the process.
[[noreturn]] void Finding(const std::string& what);

}  // namespace oxfuzz
