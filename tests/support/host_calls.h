// A host's calls into a plugin, through its ANSI exports or its wide ones, with every
// text given and returned in UTF-8; and files at any path, made through the platform
// layer (whose paths are UTF-8 on every system).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "plugin.h"

namespace oxtest {

struct HostEntry {
  std::string name;  // with backslashes
  bool directory;
  uint32_t size;
  bool operator==(const HostEntry&) const = default;
};

struct HostListing {
  int openResult = -1;
  std::vector<HostEntry> entries;
  std::vector<int> processed;  // each entry's ProcessFile result
  int closeResult = -1;
  bool operator==(const HostListing&) const = default;
};

enum class Exports { kAnsi, kWide };

// Lists an archive; each file is extracted below `extractTo` (its folders made first) when
// that is given, else tested.
HostListing ListVia(const oxhost::Plugin& plugin, Exports exports, const std::string& archive,
                    const std::string& extractTo = "");
// PackFiles: names relative to the source folder, separators as this platform's hosts write them.
int PackVia(const oxhost::Plugin& plugin, Exports exports, const std::string& archive, const char* subPath,
            const std::string& source, const std::vector<std::string>& names, int flags);
int DeleteVia(const oxhost::Plugin& plugin, Exports exports, const std::string& archive,
              const std::vector<std::string>& names);
int DetectVia(const oxhost::Plugin& plugin, Exports exports, const std::string& file);

// Files through the platform layer.
bool WriteFileAt(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadFileAt(const std::string& path);  // empty when it cannot be read
bool ExistsAt(const std::string& path);
// Makes every folder of a path (not a file).
void MakeFoldersAt(const std::string& path);

}  // namespace oxtest
