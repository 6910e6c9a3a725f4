// Builds the bytes of small archival tapes for tests: the file header, then blocks of
// every kind the format knows, data blocks carrying the bytes of plain tape blocks.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace oxtest {

class TzxBuilder {
 public:
  explicit TzxBuilder(uint8_t major = 1, uint8_t minor = 20);

  // Data blocks: `data` is a plain block's flag, body and checksum.
  TzxBuilder& Standard(const std::vector<uint8_t>& data, uint16_t pause = 1000);
  TzxBuilder& Turbo(const std::vector<uint8_t>& data, uint8_t lastBits = 8);
  TzxBuilder& PureData(const std::vector<uint8_t>& data, uint8_t lastBits = 8);
  // Every block of a plain tape, as standard blocks.
  TzxBuilder& StandardBlocks(const std::vector<uint8_t>& tap);

  TzxBuilder& Tone(uint16_t pulses = 3223);
  TzxBuilder& Pulses(uint8_t count = 2);
  TzxBuilder& DirectRecording(uint32_t samples = 5);
  TzxBuilder& Csw(uint32_t bytes = 6);
  TzxBuilder& Generalized(uint32_t bytes = 7);
  TzxBuilder& Pause(uint16_t ms = 0);
  TzxBuilder& GroupStart(const std::string& name);
  TzxBuilder& GroupEnd();
  TzxBuilder& Jump(int16_t relative);
  TzxBuilder& LoopStart(uint16_t repetitions = 2);
  TzxBuilder& LoopEnd();
  TzxBuilder& Call(const std::vector<int16_t>& relatives);
  TzxBuilder& Return();
  TzxBuilder& Select(const std::vector<int16_t>& relatives);
  TzxBuilder& StopIn48k();
  TzxBuilder& SignalLevel(uint8_t level = 1);
  TzxBuilder& Text(const std::string& text);
  TzxBuilder& Message(const std::string& text, uint8_t seconds = 5);
  TzxBuilder& ArchiveInfo(const std::string& title);
  TzxBuilder& Hardware(uint8_t entries = 1);
  TzxBuilder& Emulation();
  TzxBuilder& CustomInfo(const std::string& id, uint32_t bytes = 3);
  TzxBuilder& Snapshot(uint32_t bytes = 4);
  TzxBuilder& C64(uint8_t id = 0x16, uint32_t bytes = 5);
  TzxBuilder& Glue();
  // A block of an id the format does not know, with a 32-bit length.
  TzxBuilder& Unknown(uint8_t id, uint32_t bytes = 3);
  // An id and body as they stand.
  TzxBuilder& Raw(const std::vector<uint8_t>& bytes);

  const std::vector<uint8_t>& bytes() const { return bytes_; }
  // Where each block starts.
  const std::vector<size_t>& blocks() const { return blocks_; }

 private:
  TzxBuilder& Block(uint8_t id, const std::vector<uint8_t>& body);
  std::vector<uint8_t> bytes_;
  std::vector<size_t> blocks_;
};

// The data of each block of a plain tape: its flag, body and checksum.
std::vector<std::vector<uint8_t>> TapBlockData(const std::vector<uint8_t>& tap);

// Every block kind that is neither data nor a recording, one of each (jumps by +1).
TzxBuilder& EveryOtherBlock(TzxBuilder& tzx);

}  // namespace oxtest
