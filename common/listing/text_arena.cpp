/*
 * Packs terminated texts into chunks of at least 65536 bytes, each chunk's header followed
 * directly by its bytes; the chunks form a list headed by the newest, and the destructor walks it
 * to release every one.
 */
#include "common/listing/text_arena.h"

#include <cstring>
#include <utility>

#include "common/base/alloc.h"

namespace ox {

struct TextArena::Chunk {
  Chunk* next;
  uint32_t used;
  uint32_t size;
  char* bytes() { return reinterpret_cast<char*>(this + 1); }
};

namespace {
constexpr uint32_t kChunkBytes = 65536;
}  // namespace

TextArena::~TextArena() {
  while (chunks_) Release(std::exchange(chunks_, chunks_->next));
}

char* TextArena::Reserve(uint32_t length) {
  // Only the newest chunk is filled; when it lacks room for the text plus its terminator, a new
  // chunk heads the list, the rest of the old one stays unused, and slots already handed out keep
  // their place.
  if (!chunks_ || chunks_->size - chunks_->used < length + 1) {
    uint32_t size = length + 1 > kChunkBytes ? length + 1 : kChunkBytes;
    auto* chunk = static_cast<Chunk*>(Allocate(sizeof(Chunk) + size));
    if (!chunk) return nullptr;
    chunk->next = chunks_;
    chunk->used = 0;
    chunk->size = size;
    chunks_ = chunk;
  }
  char* room = chunks_->bytes() + chunks_->used;
  chunks_->used += length + 1;
  room[length] = 0;
  return room;
}

char* TextArena::Keep(const char* text, uint32_t length) {
  char* kept = Reserve(length);
  if (kept) memcpy(kept, text, length);
  return kept;
}

}  // namespace ox
