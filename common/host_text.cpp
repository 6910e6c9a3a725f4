#include "common/host_text.h"

#include <cstring>

#include "common/host_boundary.h"

namespace ox {

namespace {

// Bytes of a list of NUL-terminated names ended by an empty one, its last NUL included.
size_t ListBytes(const char* list) {
  const char* p = list;
  while (*p) p += strlen(p) + 1;
  return static_cast<size_t>(p - list) + 1;
}

}  // namespace

FromHost::FromHost(const char* text, Form form) {
  static const char kEmptyList[2] = {0, 0};
  if (!text && form == kList) text = kEmptyList;
  if (!text) return;
  size_t n = form == kList ? ListBytes(text) : strlen(text) + 1;
  copy_.reset(static_cast<char*>(Allocate(n)));
  failed_ = !copy_;
  if (copy_) {
    memcpy(copy_.get(), text, n);
    host::FromHostSeparators(copy_.get(), n);
  }
}

}  // namespace ox
