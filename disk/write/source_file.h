// A PC file being added to a disk image, held open and mapped read-only while its
// entry is made.
#pragma once
#include <cstdint>

#include "common/base/status.h"
#include "platform/file.h"

namespace ox::disk {

class SourceFile {
 public:
  SourceFile() = default;
  SourceFile(const SourceFile&) = delete;
  SourceFile& operator=(const SourceFile&) = delete;
  ~SourceFile();

  // Opens, sizes, dates and maps the file: 15 when any of it fails; a file of 4 GiB or
  // more is refused as no room (a body length has 32 bits, and no image holds one).
  Status Open(const char* name);
  const uint8_t* data() const { return view_; }
  uint32_t size() const { return static_cast<uint32_t>(size_); }
  uint64_t localTime() const { return localTime_; }

 private:
  plat::Handle file_ = plat::kNoHandle;
  plat::Handle mapping_ = plat::kNoHandle;
  uint8_t* view_ = nullptr;
  uint64_t size_ = 0;
  uint64_t localTime_ = 0;
};

}  // namespace ox::disk
