// What the TR-DOS writing tests share: PC names that carry a header, and a look at the
// records and sectors of TRD and SCL image bytes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace oxtest {

// The name the naming scheme (default settings) gives a Spectrum header.
std::string HeaderName(uint8_t type, const std::string& name, uint16_t length, uint16_t param1, uint16_t param2);

// Catalog record `index` of a TRD (16 bytes).
std::vector<uint8_t> TrdRecord(const std::vector<uint8_t>& image, int index);
// `count` sectors of a TRD from logical sector `first`.
std::vector<uint8_t> TrdSectors(const std::vector<uint8_t>& image, uint32_t first, uint32_t count);

// The record fields a test expects (the catalog bytes an SCL and a TRD share).
std::vector<uint8_t> RecordBytes(const std::string& name, char letter, uint16_t start, uint16_t length,
                                 uint8_t sectors);

}  // namespace oxtest
