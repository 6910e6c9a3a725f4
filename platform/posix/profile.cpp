/*
 * Forwards each profile call unchanged to its text_profile counterpart, so POSIX settings are read
 * and written by that code with the same arguments and results.
 */
#include "platform/profile.h"

#include "platform/profile_text.h"

namespace plat {

int32_t ProfileReadInt(const char* section, const char* key, int32_t defaultValue, const char* path) {
  return text_profile::ProfileReadInt(section, key, defaultValue, path);
}

// The count returned is whatever text_profile reports; buffer and size pass through untouched.
uint32_t ProfileReadString(const char* section, const char* key, const char* defaultValue, char* buffer,
                           uint32_t size, const char* path) {
  return text_profile::ProfileReadString(section, key, defaultValue, buffer, size, path);
}

bool ProfileWriteString(const char* section, const char* key, const char* value, const char* path) {
  return text_profile::ProfileWriteString(section, key, value, path);
}

bool ProfileReadStruct(const char* section, const char* key, void* data, uint32_t size, const char* path) {
  return text_profile::ProfileReadStruct(section, key, data, size, path);
}

bool ProfileWriteStruct(const char* section, const char* key, const void* data, uint32_t size,
                        const char* path) {
  return text_profile::ProfileWriteStruct(section, key, data, size, path);
}

}  // namespace plat
