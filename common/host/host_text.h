// A text or name list the host passed in, as the plugins read it: a copy (the host's
// buffer stays as it was) in the form the plugins keep it in (common/text_forms.h), in
// which "/" is the backslash where Linux hosts write it. Lists are NUL-terminated names
// ended by an empty one; a missing list reads as empty.
#pragma once
#include <cstddef>

#include "common/base/alloc.h"

namespace ox {

class FromHost {
 public:
  enum Form { kText, kList };
  // What the text is to the plugins: names inside an image (kept as ANSI text), or a path
  // outside the images (kept in UTF-8), which the plugins take apart at backslashes or
  // only hand to the file system, as given.
  enum Kind { kNames, kPath, kPathAsGiven };
  // From the ANSI exports.
  FromHost(const char* text, Form form, Kind kind = kNames);
  // From the wide exports.
  FromHost(const char16_t* text, Form form, Kind kind);

  const char* get() const { return copy_.get(); }  // null for a missing text
  bool failed() const { return failed_; }

 private:
  void Finish(HeapBlock<char> copy, size_t bytes, Kind kind);

  HeapBlock<char> copy_;
  bool failed_ = false;
};

}  // namespace ox
