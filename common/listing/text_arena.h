// Texts kept for as long as a listing lives, packed into large blocks rather than one
// allocation each. What it hands out never moves.
#pragma once
#include <cstdint>

namespace ox {

class TextArena {
 public:
  TextArena() = default;
  TextArena(const TextArena&) = delete;
  TextArena& operator=(const TextArena&) = delete;
  ~TextArena();

  // Room for `length` characters and a terminator; nullptr when out of memory.
  char* Reserve(uint32_t length);
  // A terminated copy of `length` characters; nullptr when out of memory.
  char* Keep(const char* text, uint32_t length);

 private:
  struct Chunk;
  Chunk* chunks_ = nullptr;
};

}  // namespace ox
