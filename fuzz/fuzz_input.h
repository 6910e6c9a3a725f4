// The layout of a fuzz input, shared by the targets that decode it and the seed
// program that writes it, so that seeds always mean what they say.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace oxfuzz {

// Reads fields front to back; a short input reads as zeros and empty fields.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : p_(data), left_(size) {}
  uint8_t Byte();
  uint16_t Word();
  std::vector<uint8_t> Bytes(size_t n);
  std::vector<uint8_t> Rest() { return Bytes(left_); }

 private:
  const uint8_t* p_;
  size_t left_;
};

// Settings byte: bit 0 the directory view (tree when set), bit 1 parameters in decimal,
// bit 2 variable gap, bits 3-4 the field prefixes (spaces, short, longest allowed),
// bit 5 a tape's file is named .tzx (a new tape is then archival).
// Reading targets: the settings byte, then the image.
struct ReadInput {
  uint8_t settings = 0;
  std::vector<uint8_t> image;
  std::vector<uint8_t> Encode() const;
  static ReadInput Decode(const uint8_t* data, size_t size);
};

// Writing targets. Operations byte: bit 0 add a second file, bit 1 save paths,
// bit 2 delete "*.*" (else the first entry), bit 3 move the files, bits 4-7 which
// listed directory receives the files (0: the root).
struct WriteInput {
  uint8_t settings = 0;
  uint8_t operations = 0;
  std::string names[2];               // PC names, relative to the source folder ('/' separates)
  std::vector<uint8_t> contents[2];   // the files' bytes
  std::vector<uint8_t> image;
  std::vector<uint8_t> Encode() const;
  static WriteInput Decode(const uint8_t* data, size_t size);
};

}  // namespace oxfuzz
