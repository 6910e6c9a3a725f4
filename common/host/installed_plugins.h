// Where the Linux package puts the packer plugins: one folder per plugin,
// <root>/<name>/<name>.wcx, as file managers there keep them. Programs that load a plugin
// by file name look there after their own folder and the current one.
#pragma once
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace ox {

#ifdef _WIN32
inline bool InstalledPluginPath(const char*, char*, size_t) { return false; }
#else
#ifndef OX_INSTALLED_PLUGINS
#error "OX_INSTALLED_PLUGINS names the installed plugin root; the build defines it"
#endif
// The installed path of a plugin file such as "Vorkel.wcx"; false when it does not fit.
inline bool InstalledPluginPath(const char* fileName, char* out, size_t size) {
  const char* dot = strrchr(fileName, '.');
  int base = static_cast<int>(dot ? static_cast<size_t>(dot - fileName) : strlen(fileName));
  int n = snprintf(out, size, "%s/%.*s/%s", OX_INSTALLED_PLUGINS, base, fileName, fileName);
  return n > 0 && static_cast<size_t>(n) < size;
}
#endif

}  // namespace ox
