#include "common/name_counter.h"

#include <cstring>

#include "common/alloc.h"

namespace ox {

// 16 bytes: the table of a million names stays small beside the names themselves.
struct NameCounter::Slot {
  const char* name;    // kept in the arena; null for a free slot
  uint32_t hash;
  uint32_t countKind;  // the count so far, shifted left once, with the kind in bit 0
};

// Eight bytes at a time: names of a listing are some 30 characters long.
uint32_t NameCounter::Hash(uint8_t kind, const char* name, uint32_t length) {
  uint64_t h = 0x9E3779B97F4A7C15ULL ^ (static_cast<uint64_t>(length) << 1 | kind);
  uint32_t i = 0;
  for (; i + 8 <= length; i += 8) {
    uint64_t w;
    memcpy(&w, name + i, 8);
    h = (h ^ w) * 0xFF51AFD7ED558CCDULL;
    h ^= h >> 32;
  }
  uint64_t w = 0;
  memcpy(&w, name + i, length - i);
  h = (h ^ w) * 0xC4CEB9FE1A85EC53ULL;
  h ^= h >> 29;
  return static_cast<uint32_t>(h ^ (h >> 32));
}

void NameCounter::Prefetch(uint32_t hash) const { __builtin_prefetch(slots_ + (hash & mask_)); }

NameCounter::~NameCounter() { Release(slots_); }

Status NameCounter::Init(uint32_t expected) {
  uint32_t capacity = 16;
  while (capacity < 2 * static_cast<uint64_t>(expected) && capacity < (1u << 31)) capacity *= 2;
  slots_ = static_cast<Slot*>(AllocateZeroed(sizeof(Slot) * capacity));
  if (!slots_) return OutOfMemory();
  mask_ = capacity - 1;
  used_ = 0;
  return Success();
}

Status NameCounter::Grow() {
  const uint32_t capacity = mask_ + 1;
  if (capacity >= (1u << 31)) return OutOfMemory();
  auto* grown = static_cast<Slot*>(AllocateZeroed(sizeof(Slot) * capacity * 2));
  if (!grown) return OutOfMemory();
  const uint32_t mask = capacity * 2 - 1;
  for (uint32_t i = 0; i < capacity; ++i) {
    if (!slots_[i].name) continue;
    uint32_t j = slots_[i].hash & mask;
    while (grown[j].name) j = (j + 1) & mask;
    grown[j] = slots_[i];
  }
  Release(slots_);
  slots_ = grown;
  mask_ = mask;
  return Success();
}

Status NameCounter::Count(uint8_t kind, const char* name, uint32_t* earlier, const char** kept) {
  return Count(kind, name, static_cast<uint32_t>(strlen(name)), earlier, kept);
}

Status NameCounter::Count(uint8_t kind, const char* name, uint32_t length, uint32_t* earlier, const char** kept) {
  return Count(kind, name, length, Hash(kind, name, length), earlier, kept);
}

Status NameCounter::Count(uint8_t kind, const char* name, uint32_t length, uint32_t h, uint32_t* earlier,
                          const char** kept) {
  const uint32_t k = kind & 1u;
  for (uint32_t i = h & mask_;; i = (i + 1) & mask_) {
    Slot& s = slots_[i];
    if (!s.name) {
      // At most half full, so a probe ends soon; grow before the new name is placed.
      if (2 * static_cast<uint64_t>(used_ + 1) > mask_ + 1) {
        OX_TRY(Grow());
        return Count(kind, name, length, h, earlier, kept);
      }
      const char* copy = names_.Keep(name, length);
      if (!copy) return OutOfMemory();
      s = Slot{copy, h, 2u | k};
      ++used_;
      *earlier = 0;
      if (kept) *kept = copy;
      return Success();
    }
    if (s.hash == h && (s.countKind & 1u) == k && strncmp(s.name, name, length) == 0 && s.name[length] == 0) {
      *earlier = s.countKind >> 1;
      s.countKind += 2;
      if (kept) *kept = s.name;
      return Success();
    }
  }
}

}  // namespace ox
