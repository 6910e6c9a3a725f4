// Helpers for tape tests: listing an image through the plugin's own open, and catching the
// message boxes shown.
#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace oxtest {

struct ListedEntry {
  std::string name;
  int32_t packedSize;
  int32_t unpackedSize;
  int32_t fileTime;
  bool operator==(const ListedEntry&) const = default;
};

struct TapeListing {
  int32_t openResult = -1;
  std::vector<ListedEntry> entries;
  std::vector<std::string> names() const;
};

// Names as a host lists them to add or delete: each ended by a NUL, the list by an empty name.
std::string JoinedNames(std::initializer_list<std::string> names);
std::string JoinedNames(const std::vector<std::string>& names);

// Opens the image as OpenArchive does and reads every prepared record.
TapeListing ListTape(const std::string& path);

// Opens the image and extracts every entry in turn; the bytes of each, and in *result
// the open's result or the first failing extraction's.
std::vector<std::vector<uint8_t>> ExtractTape(const std::string& path, int32_t* result);

// Opens the image and tests every entry, as an append does first: 0 or the first failure.
int32_t TestTape(const std::string& path);

// Runs fn and returns the message boxes it showed, each as "<title>: <text>\n".
// (POSIX writes boxes to standard error; the Windows test runner makes them do the same.)
std::string ShownBoxes(const std::function<void()>& fn);

// An absolute path the current platform's file functions accept even after the current
// directory moved to another drive (wine maps "/" paths to drive Z:).
std::string HostPath(const std::string& path);

}  // namespace oxtest
