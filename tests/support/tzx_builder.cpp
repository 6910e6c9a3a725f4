/*
 * Assembles TZX tape bytes in memory. The constructor writes the signature and revision; each
 * block method builds a body and hands it to Block, which records the block's offset in blocks_
 * and appends id and body. Every method returns *this, so calls chain and blocks lie in call
 * order. Payload bytes that tests do not read come from Filler. TapBlockData splits a plain tape
 * into block data for StandardBlocks, and EveryOtherBlock chains a fixed set of blocks onto a
 * builder.
 */
#include "tzx_builder.h"

namespace oxtest {

namespace {

// Writes the low `bytes` bytes of v, least significant first; higher bits are dropped.
void Put(std::vector<uint8_t>& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

std::vector<uint8_t> Filler(uint32_t n) {
  std::vector<uint8_t> bytes(n);
  // A fixed pattern 1, 8, 15, and so on, wrapping modulo 256.
  for (uint32_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 1);
  return bytes;
}

// The first vector is taken by value so it can be extended and returned.
std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace

TzxBuilder::TzxBuilder(uint8_t major, uint8_t minor) {
  bytes_ = {'Z', 'X', 'T', 'a', 'p', 'e', '!', 0x1A, major, minor};
}

TzxBuilder& TzxBuilder::Block(uint8_t id, const std::vector<uint8_t>& body) {
  // The offset is taken before the id, so blocks() points at each id byte.
  blocks_.push_back(bytes_.size());
  bytes_.push_back(id);
  bytes_.insert(bytes_.end(), body.begin(), body.end());
  return *this;
}

TzxBuilder& TzxBuilder::Raw(const std::vector<uint8_t>& bytes) {
  // Raw records an offset too; the caller's bytes must begin with the id.
  blocks_.push_back(bytes_.size());
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}

TzxBuilder& TzxBuilder::Standard(const std::vector<uint8_t>& data, uint16_t pause) {
  std::vector<uint8_t> body;
  // Body: pause in 2 bytes, data length in 2 bytes, then the data.
  Put(body, pause, 2);
  Put(body, data.size(), 2);
  return Block(0x10, Concat(body, data));
}

TzxBuilder& TzxBuilder::Turbo(const std::vector<uint8_t>& data, uint8_t lastBits) {
  std::vector<uint8_t> body;
  for (uint16_t v : {2168, 667, 735, 855, 1710, 3223}) Put(body, v, 2);
  body.push_back(lastBits);
  Put(body, 1000, 2);
  // Unlike a standard block, the data length here takes 3 bytes.
  Put(body, data.size(), 3);
  return Block(0x11, Concat(body, data));
}

TzxBuilder& TzxBuilder::PureData(const std::vector<uint8_t>& data, uint8_t lastBits) {
  std::vector<uint8_t> body;
  Put(body, 855, 2);
  Put(body, 1710, 2);
  body.push_back(lastBits);
  // The pause is 0.
  Put(body, 0, 2);
  Put(body, data.size(), 3);
  return Block(0x14, Concat(body, data));
}

TzxBuilder& TzxBuilder::StandardBlocks(const std::vector<uint8_t>& tap) {
  // Each plain block becomes a standard block with the default pause of 1000.
  for (const auto& data : TapBlockData(tap)) Standard(data);
  return *this;
}

TzxBuilder& TzxBuilder::Tone(uint16_t pulses) {
  std::vector<uint8_t> body;
  Put(body, 2168, 2);
  Put(body, pulses, 2);
  return Block(0x12, body);
}

TzxBuilder& TzxBuilder::Pulses(uint8_t count) {
  std::vector<uint8_t> body{count};
  // Pulse lengths run 667, 668, and so on, one per count.
  for (uint8_t i = 0; i < count; ++i) Put(body, 667 + i, 2);
  return Block(0x13, body);
}

TzxBuilder& TzxBuilder::DirectRecording(uint32_t samples) {
  std::vector<uint8_t> body;
  Put(body, 79, 2);
  Put(body, 0, 2);
  body.push_back(8);
  // The 3-byte sample count is followed by that many filler bytes.
  Put(body, samples, 3);
  return Block(0x15, Concat(body, Filler(samples)));
}

TzxBuilder& TzxBuilder::Csw(uint32_t bytes) {
  std::vector<uint8_t> body;
  // A 4-byte length, then that many filler bytes.
  Put(body, bytes, 4);
  return Block(0x18, Concat(body, Filler(bytes)));
}

TzxBuilder& TzxBuilder::Generalized(uint32_t bytes) {
  std::vector<uint8_t> body;
  Put(body, bytes, 4);
  return Block(0x19, Concat(body, Filler(bytes)));
}

TzxBuilder& TzxBuilder::Pause(uint16_t ms) {
  std::vector<uint8_t> body;
  Put(body, ms, 2);
  return Block(0x20, body);
}

TzxBuilder& TzxBuilder::GroupStart(const std::string& name) {
  std::vector<uint8_t> body{static_cast<uint8_t>(name.size())};
  body.insert(body.end(), name.begin(), name.end());
  return Block(0x21, body);
}

TzxBuilder& TzxBuilder::GroupEnd() { return Block(0x22, {}); }

TzxBuilder& TzxBuilder::Jump(int16_t relative) {
  std::vector<uint8_t> body;
  // Negative offsets are stored in two's complement, so -1 becomes 0xFFFF.
  Put(body, static_cast<uint16_t>(relative), 2);
  return Block(0x23, body);
}

TzxBuilder& TzxBuilder::LoopStart(uint16_t repetitions) {
  std::vector<uint8_t> body;
  Put(body, repetitions, 2);
  return Block(0x24, body);
}

TzxBuilder& TzxBuilder::LoopEnd() { return Block(0x25, {}); }

TzxBuilder& TzxBuilder::Call(const std::vector<int16_t>& relatives) {
  std::vector<uint8_t> body;
  // A 2-byte count, then one 2-byte offset per entry.
  Put(body, relatives.size(), 2);
  for (int16_t r : relatives) Put(body, static_cast<uint16_t>(r), 2);
  return Block(0x26, body);
}

TzxBuilder& TzxBuilder::Return() { return Block(0x27, {}); }

TzxBuilder& TzxBuilder::Select(const std::vector<int16_t>& relatives) {
  std::vector<uint8_t> choices{static_cast<uint8_t>(relatives.size())};
  for (size_t i = 0; i < relatives.size(); ++i) {
    Put(choices, static_cast<uint16_t>(relatives[i]), 2);
    // For one choice of +1 the list is 01, 01 00, 08 and "choice 1", 12 bytes, so the body begins
    // 0C 00.
    std::string text = "choice " + std::to_string(i + 1);
    choices.push_back(static_cast<uint8_t>(text.size()));
    choices.insert(choices.end(), text.begin(), text.end());
  }
  std::vector<uint8_t> body;
  Put(body, choices.size(), 2);
  return Block(0x28, Concat(body, choices));
}

// A 4-byte length of zero and no data.
TzxBuilder& TzxBuilder::StopIn48k() { return Block(0x2A, {0, 0, 0, 0}); }

// A 4-byte length of 1, then the level byte.
TzxBuilder& TzxBuilder::SignalLevel(uint8_t level) { return Block(0x2B, {1, 0, 0, 0, level}); }

TzxBuilder& TzxBuilder::Text(const std::string& text) {
  std::vector<uint8_t> body{static_cast<uint8_t>(text.size())};
  body.insert(body.end(), text.begin(), text.end());
  return Block(0x30, body);
}

TzxBuilder& TzxBuilder::Message(const std::string& text, uint8_t seconds) {
  std::vector<uint8_t> body{seconds, static_cast<uint8_t>(text.size())};
  body.insert(body.end(), text.begin(), text.end());
  return Block(0x31, body);
}

TzxBuilder& TzxBuilder::ArchiveInfo(const std::string& title) {
  // One item with id byte 0, a length byte and the title.
  std::vector<uint8_t> items{1, 0, static_cast<uint8_t>(title.size())};
  items.insert(items.end(), title.begin(), title.end());
  std::vector<uint8_t> body;
  Put(body, items.size(), 2);
  return Block(0x32, Concat(body, items));
}

TzxBuilder& TzxBuilder::Hardware(uint8_t entries) {
  std::vector<uint8_t> body{entries};
  for (uint8_t i = 0; i < entries; ++i) {
    // Each entry is three bytes: 0, its index and 1.
    body.push_back(0);
    body.push_back(i);
    body.push_back(1);
  }
  return Block(0x33, body);
}

TzxBuilder& TzxBuilder::Emulation() { return Block(0x34, Filler(8)); }

TzxBuilder& TzxBuilder::CustomInfo(const std::string& id, uint32_t bytes) {
  // The id is padded with spaces to 16 or cut to 16.
  std::vector<uint8_t> body(16, ' ');
  for (size_t i = 0; i < id.size() && i < 16; ++i) body[i] = static_cast<uint8_t>(id[i]);
  Put(body, bytes, 4);
  return Block(0x35, Concat(body, Filler(bytes)));
}

TzxBuilder& TzxBuilder::Snapshot(uint32_t bytes) {
  // A zero byte, then a 3-byte length and the filler.
  std::vector<uint8_t> body{0};
  Put(body, bytes, 3);
  return Block(0x40, Concat(body, Filler(bytes)));
}

TzxBuilder& TzxBuilder::C64(uint8_t id, uint32_t bytes) {
  std::vector<uint8_t> body;
  Put(body, bytes, 4);
  return Block(id, Concat(body, Filler(bytes)));
}

// With id 0x5A ('Z') the block repeats the file signature and revision 1.20.
TzxBuilder& TzxBuilder::Glue() { return Block(0x5A, {'X', 'T', 'a', 'p', 'e', '!', 0x1A, 1, 20}); }

TzxBuilder& TzxBuilder::Unknown(uint8_t id, uint32_t bytes) {
  std::vector<uint8_t> body;
  Put(body, bytes, 4);
  // The same layout as C64: a 4-byte length and filler.
  return Block(id, Concat(body, Filler(bytes)));
}

std::vector<std::vector<uint8_t>> TapBlockData(const std::vector<uint8_t>& tap) {
  std::vector<std::vector<uint8_t>> blocks;
  // Stops when fewer than 2 bytes remain, so a single trailing byte is ignored.
  for (size_t pos = 0; pos + 2 <= tap.size();) {
    // The length is little-endian: 0x13 0x00 gives 19.
    size_t length = tap[pos] | (tap[pos + 1] << 8);
    blocks.emplace_back(tap.begin() + pos + 2, tap.begin() + pos + 2 + length);
    pos += 2 + length;
  }
  return blocks;
}

// Jump, Call and Select all point to the next block (+1); DirectRecording, Csw and Generalized are
// left out, and three short data blocks end the chain.
TzxBuilder& EveryOtherBlock(TzxBuilder& tzx) {
  return tzx.Tone()
      .Pulses()
      .Pause(500)
      .GroupStart("group")
      .GroupEnd()
      .Jump(1)
      .LoopStart()
      .LoopEnd()
      .Call({1})
      .Return()
      .Select({1})
      .StopIn48k()
      .SignalLevel()
      .Text("text")
      .Message("message")
      .ArchiveInfo("title")
      .Hardware()
      .Emulation()
      .CustomInfo("POKEs")
      .Snapshot()
      .C64(0x16)
      .C64(0x17)
      .Glue()
      .Unknown(0x4B)
      .Turbo({255, 1, 2}, 7)
      .PureData({255, 1, 2}, 6)
      .Standard({255});
}

}  // namespace oxtest
