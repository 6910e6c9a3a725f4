/*
 * Encodes and decodes the fuzz input layouts. Reader returns zeros and empty vectors once the data
 * runs out, so any byte string decodes into a ReadInput or a WriteInput. Each Encode writes the
 * fields in exactly the order its Decode reads them.
 */
#include "fuzz_input.h"

namespace oxfuzz {

uint8_t Reader::Byte() {
  if (!left_) return 0;
  --left_;
  return *p_++;
}

uint16_t Reader::Word() {
  uint16_t low = Byte();
  // The low byte is read in its own statement, so the first byte read is always the low one
  // whatever the operand order.
  return static_cast<uint16_t>(low | Byte() << 8);
}

std::vector<uint8_t> Reader::Bytes(size_t n) {
  // A request past the end is cut to what is left; asking for 10 bytes with 4 left yields 4.
  if (n > left_) n = left_;
  std::vector<uint8_t> out(p_, p_ + n);
  p_ += n;
  left_ -= n;
  return out;
}

namespace {

void PutWord(std::vector<uint8_t>& out, size_t n) {
  out.push_back(static_cast<uint8_t>(n));
  out.push_back(static_cast<uint8_t>(n >> 8));
}

}  // namespace

std::vector<uint8_t> ReadInput::Encode() const {
  std::vector<uint8_t> out{settings};
  out.insert(out.end(), image.begin(), image.end());
  return out;
}

ReadInput ReadInput::Decode(const uint8_t* data, size_t size) {
  Reader r(data, size);
  ReadInput in;
  in.settings = r.Byte();
  in.image = r.Rest();
  return in;
}

std::vector<uint8_t> WriteInput::Encode() const {
  std::vector<uint8_t> out{settings, operations};
  for (const std::string& name : names) {
    out.push_back(static_cast<uint8_t>(name.size()));
    // The length byte keeps only the low 8 bits and only that many bytes follow, so a 300-byte
    // name writes 44 and then 44 bytes, and Decode stays aligned.
    out.insert(out.end(), name.begin(), name.begin() + (name.size() & 0xFF));
  }
  for (const auto& bytes : contents) {
    PutWord(out, bytes.size());
    // The same cut applies with a 16-bit little-endian length, so a body of 65537 bytes writes 1
    // and then 1 byte.
    out.insert(out.end(), bytes.begin(), bytes.begin() + (bytes.size() & 0xFFFF));
  }
  out.insert(out.end(), image.begin(), image.end());
  return out;
}

WriteInput WriteInput::Decode(const uint8_t* data, size_t size) {
  Reader r(data, size);
  WriteInput in;
  in.settings = r.Byte();
  in.operations = r.Byte();
  for (std::string& name : in.names) {
    std::vector<uint8_t> bytes = r.Bytes(r.Byte());
    name.assign(bytes.begin(), bytes.end());
  }
  for (auto& bytes : in.contents) bytes = r.Bytes(r.Word());
  in.image = r.Rest();
  return in;
}

}  // namespace oxfuzz
