/*
 * Shared helpers for the TR-DOS writing tests: HeaderName runs a Spectrum header through the
 * naming code with default settings, TrdRecord and TrdSectors cut records and sectors out of image
 * bytes, and RecordBytes lays out the 14 record bytes a test expects.
 */
#include "trdos_write.h"

#include "common/naming/naming.h"

namespace oxtest {

std::string HeaderName(uint8_t type, const std::string& name, uint16_t length, uint16_t param1, uint16_t param2) {
  ox::ZxHeader h{};
  h.type = type;
  std::string padded = name;
  padded.resize(ox::kZxNameLength, ' ');
  std::copy(padded.begin(), padded.end(), h.name);
  h.length = length;
  h.param1 = param1;
  h.param2 = param2;
  ox::NameBuffer out;
  (void)ox::BuildFileName(h, ox::kTapeHeaderExtras, ox::DefaultNamingMode(), 0, ox::kDiskNameMessages, &out);
  return out.text;
}

std::vector<uint8_t> TrdRecord(const std::vector<uint8_t>& image, int index) {
  return std::vector<uint8_t>(image.begin() + index * 16, image.begin() + index * 16 + 16);
}

std::vector<uint8_t> TrdSectors(const std::vector<uint8_t>& image, uint32_t first, uint32_t count) {
  const size_t from = first * 256u, to = (first + count) * 256u;
  // A range running past the image gives an empty vector, not a partial one.
  if (to > image.size()) return {};
  return std::vector<uint8_t>(image.begin() + static_cast<ptrdiff_t>(from), image.begin() + static_cast<ptrdiff_t>(to));
}

std::vector<uint8_t> RecordBytes(const std::string& name, char letter, uint16_t start, uint16_t length,
                                 uint8_t sectors) {
  // Layout: name padded or cut to 8, letter, start and length low byte first, then sectors, 14
  // bytes in all.
  std::vector<uint8_t> r(name.begin(), name.end());
  r.resize(8, ' ');
  r.push_back(static_cast<uint8_t>(letter));
  for (uint16_t v : {start, length}) {
    r.push_back(static_cast<uint8_t>(v));
    r.push_back(static_cast<uint8_t>(v >> 8));
  }
  r.push_back(sectors);
  return r;
}

}  // namespace oxtest
