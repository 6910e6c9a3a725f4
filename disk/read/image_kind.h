// Which of the disk plugin's image formats a file holds, told by its content alone,
// whatever its name.
#pragma once
#include <cstdint>

namespace ox::disk {

enum class ImageKind : uint8_t { kMb02, kTrd, kScl };

// An SCL by its signature; then an image that passes the MB-02 checks; then a TRD.
// Anything else is taken as MB-02, whose checks then give the failure.
ImageKind KindOfImage(uint8_t* bytes, uint32_t size);

}  // namespace ox::disk
