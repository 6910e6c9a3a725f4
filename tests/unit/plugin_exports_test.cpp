// What both plugins' exports answer to arguments a host should not pass: the same
// checks in both, made before anything is touched.
#include <gtest/gtest.h>

#include <string>

#include "common/host/host_api.h"
#include "image_builder.h"
#include "listing.h"
#include "plugins.h"
#include "tape_builder.h"
#include "temp_dir.h"

namespace {

// The name selects the built plugin and the kind of image made; the extension names the image
// file.
struct PluginCase {
  const char* name;
  const char* extension;
};

// Lets test output name the plugin in place of a byte dump of the struct.
void PrintTo(const PluginCase& c, std::ostream* os) { *os << c.name; }

class PluginExports : public testing::TestWithParam<PluginCase> {
 protected:
  const oxhost::Plugin& plugin() const { return oxtest::BuiltPlugin(GetParam().name); }

  // A sound image of the plugin's kind with one file in it.
  std::string Image() const {
    std::string path = dir_ / (std::string("a") + GetParam().extension);
    // The disk plugin gets an image with directory "top" and file "one"; the other plugin gets a
    // tape with a single file "one" of type 3.
    if (std::string(GetParam().name) == "Vorkel") {
      oxtest::ImageBuilder disk;
      oxtest::FileSpec file;
      file.name = "one";
      file.data = {1, 2, 3};
      disk.AddDirectory(0, 0, "top");
      disk.AddFile(0, file);
      oxtest::WriteWholeFile(path, disk.Build());
    } else {
      oxtest::WriteWholeFile(path, oxtest::TapeBuilder().File(3, "one", {1, 2, 3}).bytes());
    }
    return path;
  }

  oxtest::TempDir dir_;
};

TEST_P(PluginExports, NullHandleIsRefused) {
  const oxhost::Plugin& p = plugin();
  ox::host::HeaderRecord record = {};
  char target[] = "x";
  const struct {
    const char* call;
    int result;
    int expected;
  } cases[] = {
      {"ReadHeader", p.readHeader(nullptr, &record), 10},
      {"ProcessFile skip", p.processFile(nullptr, ox::host::kSkip, nullptr, nullptr), 10},
      {"ProcessFile extract", p.processFile(nullptr, ox::host::kExtract, nullptr, target), 10},
      {"CloseArchive", p.closeArchive(nullptr), 17},
  };
  // The codes are 10 from readHeader and both processFile modes and 17 from closeArchive, the same
  // for both plugins.
  for (const auto& c : cases) EXPECT_EQ(c.result, c.expected) << c.call;
}

TEST_P(PluginExports, NullPackedFileIsRefused) {
  char list[] = "a\0";
  std::string src = dir_.path();
  // The file list ends with two null characters, and a null archive name makes both calls return
  // 15 anyway.
  EXPECT_EQ(plugin().packFiles(nullptr, nullptr, src.data(), list, 0), 15);
  EXPECT_EQ(plugin().deleteFiles(nullptr, list), 15);
}

TEST_P(PluginExports, NullListsChangeNothing) {
  std::string image = Image(), src = dir_.path();
  oxtest::Listing before = oxtest::ListArchive(plugin(), image);
  ASSERT_EQ(before.openResult, 0);
  ASSERT_FALSE(before.entries.empty());
  // Null lists return 0, and the listing afterwards must match the one taken before.
  EXPECT_EQ(plugin().packFiles(image.data(), nullptr, src.data(), nullptr, 0), 0);
  EXPECT_EQ(plugin().deleteFiles(image.data(), nullptr), 0);
  EXPECT_EQ(oxtest::ListArchive(plugin(), image).entries, before.entries);
}

// Test names end in the plugin name, Vorkel or Nalmet.
INSTANTIATE_TEST_SUITE_P(BothPlugins, PluginExports,
                         testing::Values(PluginCase{"Vorkel", ".mbd"}, PluginCase{"Nalmet", ".tap"}),
                         [](const testing::TestParamInfo<PluginCase>& info) { return std::string(info.param.name); });

}  // namespace
