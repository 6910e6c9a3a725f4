// A fresh directory for one test, removed with everything in it afterwards.
#pragma once
#include <filesystem>
#include <string>

namespace oxtest {

// The platform's path separator, as the plugins write it.
#ifdef _WIN32
inline const std::string kSep = "\\";
#else
inline const std::string kSep = "/";
#endif

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  // A path inside the directory, with the platform's separator.
  std::string operator/(const std::string& name) const;

 private:
  std::string path_;
};

// Makes the folders of a path of exactly `length` characters (ASCII) below `base`, in
// components of at most 100 characters, and gives that path.
std::string DeepFolder(const std::string& base, size_t length);

}  // namespace oxtest
