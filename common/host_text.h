// A text or name list the host passed in, as the plugins read it: a copy (the host's
// buffer stays as it was) in which "/" is the backslash where Linux hosts write it.
// Lists are NUL-terminated names ended by an empty one; a missing list reads as empty.
#pragma once
#include <cstddef>

#include "common/alloc.h"

namespace ox {

class FromHost {
 public:
  enum Form { kText, kList };
  FromHost(const char* text, Form form);

  const char* get() const { return copy_.get(); }  // null for a missing text
  bool failed() const { return failed_; }

 private:
  HeapBlock<char> copy_;
  bool failed_ = false;
};

}  // namespace ox
