/*
 * Drives the tape plugin's reading functions directly, passing results through FinishExport as its
 * exports would return them, for tests that list, extract or test an image. Each helper opens the
 * image with the module's naming setting, walks its records and closes it.
 */
#include "tape_support.h"

#include <gtest/gtest.h>

#include "common/exports/export_layer.h"
#include "image_builder.h"
#include "platform/file.h"
#include "tape/plugin/tape_module.h"
#include "tape/read/tape_image.h"
#include "tape/read/tape_reading.h"
#include "temp_dir.h"

namespace oxtest {

std::vector<std::string> TapeListing::names() const {
  std::vector<std::string> out;
  for (const auto& e : entries) out.push_back(e.name);
  return out;
}

namespace {

int32_t Open(const std::string& path, ox::tape::TapeImage** image) {
  return ox::FinishExport(ox::tape::OpenTapeImage(path.c_str(), ox::tape::kReadAccess, ox::tape::Module().naming, image));
}

}  // namespace

std::string JoinedNames(std::initializer_list<std::string> names) {
  return JoinedNames(std::vector<std::string>(names));
}

std::string JoinedNames(const std::vector<std::string>& names) {
  std::string list;
  // Each name gets its NUL and one more ends the list, so {"a","b"} gives "a\0b\0\0".
  for (const auto& n : names) list += n + '\0';
  return list + '\0';
}

TapeListing ListTape(const std::string& path) {
  TapeListing listing;
  ox::tape::TapeImage* image = nullptr;
  listing.openResult = Open(path, &image);
  // A failed open leaves only openResult set.
  if (!image) return listing;
  // Skipping an entry moves to the next record, and a null record ends the listing.
  while (const ox::host::HeaderRecord* r = ox::tape::CurrentTapeRecord(image)) {
    listing.entries.push_back({r->fileName, r->packedSize, r->unpackedSize, r->fileTime});
    ox::FinishExport(ox::tape::ProcessTapeEntry(image, ox::host::kSkip, nullptr, nullptr));
  }
  ox::FinishExport(ox::tape::CloseTapeImage(image));
  return listing;
}

std::vector<std::vector<uint8_t>> ExtractTape(const std::string& path, int32_t* result) {
  std::vector<std::vector<uint8_t>> files;
  ox::tape::TapeImage* image = nullptr;
  *result = Open(path, &image);
  if (!image) return files;
  TempDir dir;
  // Every entry is extracted to the same file and read back at once; the temporary folder goes
  // away on return.
  const std::string out = dir / "out";
  // Extraction stops at the first nonzero result, which is left in *result.
  while (*result == 0 && ox::tape::CurrentTapeRecord(image)) {
    *result = ox::FinishExport(ox::tape::ProcessTapeEntry(image, ox::host::kExtract, nullptr, out.c_str()));
    if (*result == 0) files.push_back(ReadWholeFile(out));
  }
  ox::FinishExport(ox::tape::CloseTapeImage(image));
  return files;
}

int32_t TestTape(const std::string& path) {
  ox::tape::TapeImage* image = nullptr;
  int32_t result = Open(path, &image);
  if (!image) return result;
  result = ox::FinishExport(ox::tape::TestTapeEntries(image));
  ox::FinishExport(ox::tape::CloseTapeImage(image));
  return result;
}

std::string ShownBoxes(const std::function<void()>& fn) {
  // Boxes are written to standard error, so capturing it while fn runs returns them.
  testing::internal::CaptureStderr();
  fn();
  return testing::internal::GetCapturedStderr();
}

std::string HostPath(const std::string& path) {
#ifdef _WIN32
  // On Windows, a path starting with '/' gets drive Z: in front; other paths pass through
  // unchanged.
  if (!path.empty() && path[0] == '/') return "Z:" + path;
#endif
  return path;
}

}  // namespace oxtest
