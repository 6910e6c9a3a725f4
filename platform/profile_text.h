// The private-profile text format as Windows reads and writes it, on top of this layer's
// file functions: the POSIX backend's profiles, and the Win32 backend's for paths the
// system's profile functions do not take (longer than 259 characters). Texts are the
// file's bytes as they stand.
#pragma once
#include <cstdint>

namespace plat::text_profile {

int32_t ProfileReadInt(const char* section, const char* key, int32_t defaultValue, const char* path);
uint32_t ProfileReadString(const char* section, const char* key, const char* defaultValue, char* buffer,
                           uint32_t size, const char* path);
bool ProfileWriteString(const char* section, const char* key, const char* value, const char* path);
bool ProfileReadStruct(const char* section, const char* key, void* data, uint32_t size, const char* path);
bool ProfileWriteStruct(const char* section, const char* key, const void* data, uint32_t size, const char* path);

}  // namespace plat::text_profile
