// Counts, for each name in turn, how many equal names of the same kind came before
// it: the duplicate index of a listed entry. Linear in the number of names, so a
// directory or tape of a million entries lists quickly. The counter keeps one copy of
// each distinct name, which the listing may point at for as long as the counter lives.
#pragma once
#include <cstdint>

#include "common/status.h"
#include "common/text_arena.h"

namespace ox {

class NameCounter {
 public:
  NameCounter() = default;
  NameCounter(const NameCounter&) = delete;
  NameCounter& operator=(const NameCounter&) = delete;
  ~NameCounter();

  // Sizes the table for `expected` names; it grows as more come.
  Status Init(uint32_t expected);
  // *earlier = the number of equal (kind, name) pairs counted so far; then counts this
  // one. Kind is 0 or 1. With `kept`, *kept points at the counter's copy of the name.
  Status Count(uint8_t kind, const char* name, uint32_t* earlier, const char** kept = nullptr);
  Status Count(uint8_t kind, const char* name, uint32_t length, uint32_t* earlier, const char** kept);

  // The same count in two steps for a caller that has other work in between: Hash and
  // Prefetch start bringing the name's slot in, Count with the hash finishes later.
  static uint32_t Hash(uint8_t kind, const char* name, uint32_t length);
  void Prefetch(uint32_t hash) const;
  Status Count(uint8_t kind, const char* name, uint32_t length, uint32_t hash, uint32_t* earlier, const char** kept);

 private:
  struct Slot;
  Status Grow();

  Slot* slots_ = nullptr;
  uint32_t mask_ = 0;
  uint32_t used_ = 0;
  TextArena names_;
};

}  // namespace ox
