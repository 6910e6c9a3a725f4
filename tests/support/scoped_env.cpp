#include "scoped_env.h"

#include <cstdlib>

namespace oxtest {

namespace {

// Windows keeps the C library's copy and the system's block apart; _putenv changes both,
// so a started child process sees the value too. An empty value removes the variable there.
void Put(const std::string& name, const char* value) {
#ifdef _WIN32
  _putenv((name + "=" + (value ? value : "")).c_str());
#else
  if (value) setenv(name.c_str(), value, 1);
  else unsetenv(name.c_str());
#endif
}

}  // namespace

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
  if (const char* old = getenv(name)) saved_ = old;
  Put(name_, value);
}

ScopedEnv::~ScopedEnv() { Put(name_, saved_ ? saved_->c_str() : nullptr); }

}  // namespace oxtest
