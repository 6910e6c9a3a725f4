#include "tape/plugin/tape_module.h"
#include "common/export_layer.h"
#include "tape_support.h"

#include <gtest/gtest.h>

#include "platform/file.h"
#include "tape/read/tape_image.h"
#include "tape/read/tape_reading.h"

namespace oxtest {

std::vector<std::string> TapeListing::names() const {
  std::vector<std::string> out;
  for (const auto& e : entries) out.push_back(e.name);
  return out;
}

TapeListing ListTape(const std::string& path) {
  TapeListing listing;
  std::vector<char> name(path.begin(), path.end());
  name.push_back(0);
  ox::tape::TapeImage* image = nullptr;
  listing.openResult = ox::FinishExport(ox::tape::OpenTapeImage(name.data(), ox::tape::kReadAccess, ox::tape::Module().naming, &image));
  if (!image) return listing;
  while (const ox::host::HeaderRecord* r = ox::tape::CurrentTapeRecord(image)) {
    listing.entries.push_back({r->fileName, r->packedSize, r->unpackedSize, r->fileTime});
    ox::FinishExport(ox::tape::ProcessTapeEntry(image, ox::host::kSkip, nullptr, nullptr));
  }
  ox::FinishExport(ox::tape::CloseTapeImage(image));
  return listing;
}

std::string ShownBoxes(const std::function<void()>& fn) {
  testing::internal::CaptureStderr();
  fn();
  return testing::internal::GetCapturedStderr();
}

std::string HostPath(const std::string& path) {
#ifdef _WIN32
  if (!path.empty() && path[0] == '/') return "Z:" + path;
#endif
  return path;
}

}  // namespace oxtest
