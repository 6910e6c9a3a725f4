// Sets (or removes) an environment variable of the process and puts its old value back
// when it goes out of scope, whatever way the test leaves.
#pragma once
#include <optional>
#include <string>

namespace oxtest {

class ScopedEnv {
 public:
  // A null value removes the variable.
  ScopedEnv(const char* name, const char* value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> saved_;
};

}  // namespace oxtest
