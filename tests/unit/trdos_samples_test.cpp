// The real TR-DOS images through the disk plugin as a host reads them: each opens (or is
// refused) as the format says, lists, tests and extracts every entry's own bytes; a TRD
// the peer converter makes of each SCL reads exactly as that SCL.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "host_calls.h"
#include "image_builder.h"
#include "plugins.h"
#include "skip_or_fail.h"
#include "temp_dir.h"

namespace fs = std::filesystem;
using oxtest::Exports;
using Bytes = std::vector<uint8_t>;

namespace {

const oxhost::Plugin& Disk() { return oxtest::BuiltPlugin("Vorkel"); }

// Where each live record's bytes start in the image, in catalog order: read here from
// the raw catalog, as the format lays it out, to check what the plugin extracts.
std::vector<size_t> DataOffsets(const Bytes& image) {
  std::vector<size_t> offsets;
  if (image.size() >= 9 && std::string(image.begin(), image.begin() + 8) == "SINCLAIR") {
    size_t at = 9 + 14 * image[8];
    for (size_t i = 0; i < image[8]; ++i) {
      const uint8_t* r = image.data() + 9 + 14 * i;
      if (r[0] != 1) offsets.push_back(at);
      at += r[13] * 256u;
    }
    return offsets;
  }
  for (size_t i = 0; i < 128 && image[i * 16] != 0; ++i) {
    const uint8_t* r = image.data() + i * 16;
    if (r[0] != 1) offsets.push_back((r[15] * 16u + r[14]) * 256u);
  }
  return offsets;
}

struct Sample {
  oxtest::HostListing tested, extracted;
  std::vector<Bytes> files;
};

Sample ReadSample(const std::string& path, const std::string& out) {
  Sample s;
  s.tested = oxtest::ListVia(Disk(), Exports::kAnsi, path);
  oxtest::MakeFoldersAt(out);
  s.extracted = oxtest::ListVia(Disk(), Exports::kWide, path, out);
  for (const oxtest::HostEntry& e : s.extracted.entries)
    s.files.push_back(oxtest::ReadFileAt(out + oxtest::kSep + e.name));
  return s;
}

}  // namespace

TEST(TrdosSamples, EveryImageReadsAsItsCatalogSays) {
  const std::string samples = oxtest::SamplesDir();
  if (samples.empty()) OX_SKIP_OR_FAIL("the sample files are not at hand");
  struct Case {
    const char* file;
    size_t entries;
    std::map<size_t, std::string> names;  // of a few entries, by position
    std::map<size_t, uint32_t> sizes;     // of a few entries, by position
  } cases[] = {
      // 128 files and no end marker; the last two take more sectors than their length.
      {"trd/sjasmplus_savetrd4_128files.trd", 128, {{127, "127.3  41F0 4000 8000 0000 FF 01"}},
       {{125, 4600}, {126, 53760}, {127, 16880}}},
      // Programs with and without autostart lines, with and without variables.
      {"trd/sjasmplus_savetrd_basic_vars.trd", 5,
       {{0, "0.0  0015 8000 0015 0000 FF 01"}, {2, "2.0  0015 0023 000A 0000 FF 01"}}, {{4, 21}}},
      // Five deleted files among twelve.
      {"trd/sjasmplus_trd_deleted.trd", 7, {{4, "label2.3  0005 8100 FC4A 0000 FF 01"}}, {{6, 512}}},
      {"trd/soloforth_disk_1_library.trd", 0, {}, {}},
      // A monoloader; disk information that disagrees with the catalog.
      {"trd/unrealng_atarin.trd", 3, {{2, "atarin.3  046A 6F66 FC6E 0000 FF 01"}}, {{1, 43776}}},
      // Stale records after the end marker; names that differ only in their fields.
      {"trd/unrealng_ts_my.trd", 19,
       {{8, "voxel an.3  2817 8000 8000 0000 FF 01"}, {11, "voxel an.3  2817 8000 FC6D 0000 FF 01"}},
       {{0, 11776}}},
      // Code of length 0 in 255 sectors; a program whose length word exceeds its start word.
      {"trd/unrealng_zx-format8.trd", 20,
       {{0, "ZF#08.1.3  0000 0000 8000 0000 FF 01"}, {15, "CSCDV_DM.0  01F0 0001 0D92 0000 FF 01"}},
       {{0, 65280}, {15, 47872}}},
      {"trd/unrealspeccyp_disk2.trd", 63,
       {{24, "#2A FUT! #2A.0  00BB 0001 00BB 0000 FF 01"}, {21, "ZXshl1.3.0  2FE4 8000 0027 0000 FF 01"}}, {}},
      // Images cut after their last used sector; a free-use letter with fewer sectors than its length.
      {"trd/zesaruxextras_CSCFINAL.TRD", 30, {{18, "CSC#3ADV.0  00F9 0001 00F9 0000 FF 01"}}, {{29, 32}}},
      {"trd/zesaruxextras_ENJOY.TRD", 3, {{1, "WORLD.3  5A45 4C55 FC52 0000 FF 01"}}, {{0, 54016}, {1, 12032}}},
      // Disk type 0, read as 80 tracks on two sides.
      {"trd/zxevo_MEM.TRD", 2, {{1, "mem.3  0E15 0000 8000 0000 FF 01"}}, {{1, 3605}}},
      // A first free sector behind the last file's end.
      {"trd/zxevo_ft_pong_main.trd", 2, {{1, "code.3  07EE 0000 8000 0000 FF 01"}}, {{1, 2030}}},
      {"scl/bazhenoff_nfo_view.scl", 4, {{3, "read_me.3  012F 7478 FC74 0000 FF 01"}}, {{3, 303}}},
      // A checksum stored big-endian.
      {"scl/morozov_Pac-Man_2019-05-03.scl", 1, {{0, "boot.0  00D0 000A 00D0 0000 FF 01"}}, {{0, 11776}}},
      {"scl/zesaruxextras_pang16c.scl", 5, {{4, "PANGMUZ#2A.3  1CFC C000 8000 0000 FF 01"}}, {{4, 7420}}},
      {"scl/zxevo_UMT2_3.SCL", 1, {{0, "UMTv2.3#3E.0  00DA 0001 00DA 0000 FF 01"}}, {{0, 5632}}},
      {"scl/zxevo_evosdk_empty.scl", 1, {}, {{0, 6144}}},
      {"scl/zxevo_evosdk_font_keyboard.scl", 1, {}, {{0, 7168}}},
      {"scl/zxevo_evosdk_mouse_joystick.scl", 1, {}, {{0, 33280}}},
      {"scl/zxevo_evosdk_slideshow.scl", 2, {{1, "data.3  0000 0000 FC30 0000 FF 01"}}, {{1, 31232}}},
      {"scl/zxevo_evosdk_sprites.scl", 1, {}, {{0, 17408}}},
      {"scl/zxevo_evosdk_xnx.scl", 4, {{3, "data.3  0000 0000 FC32 0000 FF 01"}}, {{0, 65280}}},
      {"scl/zxevo_evosdkts_empty_2013.scl", 1, {{0, "boot.0  026D 0001 026D 0000 FF 01"}}, {{0, 6400}}},
      {"scl/zxevo_evosdkts_empty_2014.scl", 1, {}, {{0, 6400}}},
      {"scl/zxevo_evosdkts_font_keyboard.scl", 1, {}, {{0, 7424}}},
      {"scl/zxevo_evosdkts_sprites.scl", 1, {}, {{0, 17664}}},
      {"scl/zxevo_zxj-ts.SCL", 2, {{1, "maincode.3  5025 0000 8000 0000 FF 01"}}, {{1, 20517}}},
      {"scl/zxtune_FF128.SCL", 4, {{2, "sa{a.3  4000 C000 FC4B 0000 FF 01"}}, {}},
      {"scl/zxtune_THEXFACT.SCL", 2, {{1, "X-FACTOR.0  008F 8000 008F 0000 FF 01"}}, {{1, 61952}}},
  };
  oxtest::TempDir dir;
  size_t count = 0;
  for (const char* folder : {"trd", "scl"})
    for ([[maybe_unused]] const auto& f : fs::directory_iterator(samples + "/" + folder)) ++count;
  EXPECT_EQ(count, std::size(cases));  // every sample has its case
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = samples + "/" + c.file;
    const Sample s = ReadSample(path, dir / (fs::path(c.file).filename().string() + ".out"));
    ASSERT_EQ(s.tested.openResult, 0);
    ASSERT_EQ(s.tested.entries.size(), c.entries);
    EXPECT_EQ(s.extracted.entries, s.tested.entries);  // the wide exports list alike
    EXPECT_EQ(s.tested.processed, std::vector<int>(c.entries, 0));  // none of them is damaged
    EXPECT_EQ(s.extracted.processed, std::vector<int>(c.entries, 0));
    for (const auto& [i, name] : c.names) EXPECT_EQ(s.tested.entries[i].name, name);
    for (const auto& [i, size] : c.sizes) EXPECT_EQ(s.tested.entries[i].size, size);
    const Bytes image = oxtest::ReadWholeFile(path);
    const std::vector<size_t> offsets = DataOffsets(image);
    ASSERT_EQ(offsets.size(), c.entries);
    for (size_t i = 0; i < c.entries; ++i) {
      const size_t size = s.tested.entries[i].size;
      ASSERT_LE(offsets[i] + size, image.size());
      EXPECT_EQ(s.files[i], Bytes(image.begin() + static_cast<std::ptrdiff_t>(offsets[i]),
                                  image.begin() + static_cast<std::ptrdiff_t>(offsets[i] + size)))
          << s.tested.entries[i].name;
    }
  }
}

// A single TR-DOS file is no image: the open refuses it as an unknown format, as any
// file that is none of the plugin's formats.
TEST(TrdosSamples, SingleFilesAreNotImages) {
  const std::string samples = oxtest::SamplesDir();
  if (samples.empty()) OX_SKIP_OR_FAIL("the sample files are not at hand");
  int n = 0;
  for (const auto& f : fs::directory_iterator(samples + "/hobeta")) {
    SCOPED_TRACE(f.path().filename().string());
    const oxtest::HostListing listing = oxtest::ListVia(Disk(), Exports::kAnsi, f.path().string());
    EXPECT_EQ(listing.openResult, 14);
    ++n;
  }
  EXPECT_EQ(n, 9);
}

// The peer converter's TRD of each SCL lists, tests and extracts as the SCL does.
TEST(TrdosSamples, ThePeersDiskOfEachArchiveReadsAsTheArchive) {
#ifdef _WIN32
  GTEST_SKIP() << "the peer converter runs natively";
#else
  const std::string samples = oxtest::SamplesDir();
  if (samples.empty()) OX_SKIP_OR_FAIL("the sample files are not at hand");
  if (system("command -v scl2trd >/dev/null") != 0)
    OX_SKIP_OR_FAIL("no scl2trd to compare with (package fuse-emulator-utils; scripts/install-deps.sh installs it)");
  oxtest::TempDir dir;
  std::vector<std::string> refused;
  int compared = 0;
  for (const auto& f : fs::directory_iterator(samples + "/scl")) {
    const std::string name = f.path().filename().string();
    SCOPED_TRACE(name);
    const std::string trd = dir / (name + ".trd");
    const std::string convert = "scl2trd '" + f.path().string() + "' '" + trd + "' >/dev/null 2>&1";
    if (system(convert.c_str()) != 0 || !fs::exists(trd)) {
      refused.push_back(name);
      continue;
    }
    const Sample scl = ReadSample(f.path().string(), dir / (name + ".scl.out"));
    const Sample disk = ReadSample(trd, dir / (name + ".trd.out"));
    ASSERT_EQ(scl.tested.openResult, 0);
    EXPECT_EQ(disk.tested, scl.tested);
    EXPECT_EQ(disk.extracted, scl.extracted);
    EXPECT_EQ(disk.files, scl.files);
    ++compared;
  }
  EXPECT_EQ(refused, std::vector<std::string>{});
  EXPECT_EQ(compared, 17);
#endif
}
