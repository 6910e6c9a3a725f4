// The generated images the benchmarks read: tapes of header and data pairs, disk images
// whose one directory holds many dated entries, and TR-DOS disks and archives.
#pragma once
#include <cstdint>
#include <string>

#include "temp_dir.h"

namespace oxbench {

enum class Image { kDisk, kTape, kArchivalTape, kTrd, kScl };

// A tape of `entries` files, each a header block and a 2-byte data block; every name
// distinct, or one name for all.
void WriteTape(const std::string& path, uint32_t entries, bool sameName);

// The same files as an archival tape, in standard blocks with a text before each header
// and a tone between header and data.
void WriteArchivalTape(const std::string& path, uint32_t entries, bool sameName);

// A disk image whose directory 0 holds `entries` header files without data, dated.
void WriteDisk(const std::string& path, uint32_t entries, bool sameName);

// A full-size TR-DOS disk (80 tracks, two sides) of `entries` one-sector code files, and
// an SCL archive of as many; every name distinct, or one name for all.
void WriteTrd(const std::string& path, uint32_t entries, bool sameName);
void WriteScl(const std::string& path, uint32_t entries, bool sameName);

// A generated image kept for the whole run, made on first use.
const std::string& GeneratedImage(Image kind, uint32_t entries, bool sameName);

// The plugins as built beside the benchmark.
std::string PluginPath(bool tape);

}  // namespace oxbench
