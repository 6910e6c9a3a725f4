// Puts the process's current directory back when it goes out of scope. The plugins enter
// folders while they pack, and a test folder cannot be removed (on Windows) while it is
// the current directory.
#pragma once
#include <string>

namespace oxtest {

class ScopedCurrentDir {
 public:
  ScopedCurrentDir();
  ~ScopedCurrentDir();
  ScopedCurrentDir(const ScopedCurrentDir&) = delete;
  ScopedCurrentDir& operator=(const ScopedCurrentDir&) = delete;

 private:
  std::string saved_;
};

}  // namespace oxtest
