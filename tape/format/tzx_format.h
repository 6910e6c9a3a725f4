// The archival tape format: a 10-byte file header (signature, major and minor revision),
// then blocks of many kinds, each an id byte and a body whose length follows from the id.
// Standard-speed blocks carry exactly a plain tape block's bytes; turbo and pure-data
// blocks carry them under custom loaders; the rest describe tones, pauses, recordings,
// texts and the order in which blocks are played.
#pragma once
#include <cstdint>

namespace ox::tape {

constexpr uint8_t kTzxSignature[] = {'Z', 'X', 'T', 'a', 'p', 'e', '!', 0x1A};
constexpr uint32_t kTzxSignatureBytes = 8;
constexpr uint32_t kTzxHeaderBytes = 10;
constexpr uint8_t kTzxMajorRevision = 1;
constexpr uint8_t kTzxMinorRevision = 20;  // what a new tape is written as

// Block ids the plugin reads or writes by name.
enum TzxBlockId : uint8_t {
  kTzxStandard = 0x10,
  kTzxTurbo = 0x11,
  kTzxTone = 0x12,
  kTzxPulses = 0x13,
  kTzxPureData = 0x14,
  kTzxDirectRecording = 0x15,
  kTzxCswRecording = 0x18,
  kTzxGeneralized = 0x19,
  kTzxPause = 0x20,
  kTzxGroupStart = 0x21,
  kTzxJump = 0x23,
  kTzxCallSequence = 0x26,
  kTzxSelect = 0x28,
  kTzxText = 0x30,
  kTzxGlue = 0x5A,
};

// The pause after a standard block this plugin writes, in milliseconds.
constexpr uint16_t kTzxWrittenPause = 1000;

}  // namespace ox::tape
