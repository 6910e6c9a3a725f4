/*
 * Gives each test its own directory under the system temp folder and removes it with all its
 * contents on destruction; DeepFolder builds a nested path of an exact character length.
 */
#include "temp_dir.h"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace oxtest {

TempDir::TempDir() {
  // The process-wide counter keeps two directories made within one clock tick apart.
  static std::atomic<unsigned> counter{0};
  auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  auto dir = std::filesystem::temp_directory_path() /
             ("oxwen-test-" + std::to_string(stamp) + "-" + std::to_string(counter++));
  std::filesystem::create_directories(dir);
  path_ = dir.string();
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::operator/(const std::string& name) const {
#ifdef _WIN32
  return path_ + "\\" + name;
#else
  return path_ + "/" + name;
#endif
}

std::string DeepFolder(const std::string& base, size_t length) {
  std::string p = base;
  while (p.size() < length) {
    size_t room = length - p.size();
    if (room == 1) {
      p += 'e';  // no room for another name: the last one grows
      break;
    }
    // One character of the room goes to the separator, so base length 10 and length 13 add "/dd";
    // when one character is left it is added to the last name instead.
    p += kSep + std::string(std::min<size_t>(100, room - 1), 'd');
  }
  std::filesystem::create_directories(p);
  return p;
}

}  // namespace oxtest
