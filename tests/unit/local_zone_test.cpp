// Local times in a zone with daylight saving. A DOS time is the wall clock of its own
// date: converting it with today's offset moves every time of the other season by an hour.
// ctest runs these with TZ=Europe/Prague, the only way to set the zone under wine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "common/base/bytes.h"
#include "common/base/dos_time.h"
#include "common/host/host_boundary.h"
#include "disk_write.h"
#include "image_builder.h"
#include "listing.h"
#include "platform/file.h"
#include "platform/time.h"
#include "plugins.h"
#include "scoped_current_dir.h"
#include "scoped_zone.h"
#include "temp_dir.h"

namespace {

using plat::SystemTime;

constexpr char kZone[] = "Europe/Prague";

SystemTime At(int y, int mo, int d, int h, int mi, int s) {
  return SystemTime{static_cast<uint16_t>(y), static_cast<uint16_t>(mo), 0, static_cast<uint16_t>(d),
                    static_cast<uint16_t>(h), static_cast<uint16_t>(mi), static_cast<uint16_t>(s), 0};
}

uint64_t FileTimeOf(const SystemTime& st) {
  uint64_t ft = 0;
  EXPECT_TRUE(plat::SystemTimeToFileTime(st, &ft));
  return ft;
}

int64_t UnixSecondsOf(const SystemTime& utc) {
  return static_cast<int64_t>(FileTimeOf(utc) / 10000000) - 11644473600LL;
}

uint32_t DosOf(const SystemTime& st) {
  return (static_cast<uint32_t>(st.year - 1980) << 25) | (st.month << 21) | (st.day << 16) | (st.hour << 11) |
         (st.minute << 5) | (st.second / 2);
}

std::string Text(const SystemTime& st) {
  char b[64];
  snprintf(b, sizeof b, "%04d-%02d-%02d %02d:%02d:%02d", st.year, st.month, st.day, st.hour, st.minute, st.second);
  return b;
}

class LocalZone : public testing::Test {
 protected:
  void SetUp() override {
    if (!zone_.active()) GTEST_SKIP() << "start the program with TZ=" << kZone << " (ctest does)";
  }
  oxtest::ScopedZone zone_{kZone};
};

}  // namespace

TEST_F(LocalZone, FileTimesTakeTheOffsetOfTheirOwnDate) {
  struct Case {
    SystemTime local, utc;
  } cases[] = {
      {At(2018, 7, 1, 12, 0, 0), At(2018, 7, 1, 10, 0, 0)},        // summer time
      {At(2018, 12, 1, 12, 0, 0), At(2018, 12, 1, 11, 0, 0)},      // winter time
      {At(2018, 3, 25, 1, 59, 58), At(2018, 3, 25, 0, 59, 58)},    // just before the clocks go forward
      {At(2018, 3, 25, 3, 0, 0), At(2018, 3, 25, 1, 0, 0)},        // just after
      {At(2018, 10, 28, 3, 0, 0), At(2018, 10, 28, 2, 0, 0)},      // an hour after they went back
  };
  for (const Case& c : cases) {
    uint64_t local = 0, utc = 0;
    ASSERT_TRUE(plat::UtcToLocalFileTime(FileTimeOf(c.utc), &local));
    EXPECT_EQ(local, FileTimeOf(c.local)) << Text(c.utc) << " UTC";
    ASSERT_TRUE(plat::LocalToUtcFileTime(FileTimeOf(c.local), &utc));
    EXPECT_EQ(utc, FileTimeOf(c.utc)) << Text(c.local) << " local";
    ASSERT_TRUE(ox::DosDateTimeToUtcFileTime(DosOf(c.local), &utc));
    EXPECT_EQ(utc, FileTimeOf(c.utc)) << Text(c.local) << " as a DOS time";
  }
  // A wall clock skipped when the clocks go forward, or seen twice when they go back,
  // counts as summer time.
  for (const Case& c : {Case{At(2018, 3, 25, 2, 30, 0), At(2018, 3, 25, 0, 30, 0)},
                        Case{At(2018, 10, 28, 2, 30, 0), At(2018, 10, 28, 0, 30, 0)}}) {
    uint64_t utc = 0;
    ASSERT_TRUE(plat::LocalToUtcFileTime(FileTimeOf(c.local), &utc));
    EXPECT_EQ(utc, FileTimeOf(c.utc)) << Text(c.local) << " local";
  }
}

#ifndef _WIN32
// What Linux hosts are shown for every listed entry: it must agree with the C library's
// calendar, fields out of range included, in a zone east and one west of Greenwich.
TEST_F(LocalZone, UnixSecondsOfDosTimesAgreeWithTheCCalendar) {
  for (const char* zone : {kZone, "America/New_York"}) {
    oxtest::ScopedZone inner(zone);
    auto check = [&](uint32_t dos) {
      struct tm tm = {};
      tm.tm_year = static_cast<int>((dos >> 25) + 80);
      tm.tm_mon = static_cast<int>((dos >> 21) & 15) - 1;
      tm.tm_mday = static_cast<int>((dos >> 16) & 31);
      tm.tm_hour = static_cast<int>((dos >> 11) & 31);
      tm.tm_min = static_cast<int>((dos >> 5) & 63);
      tm.tm_sec = static_cast<int>((dos & 31) * 2);
      tm.tm_isdst = -1;
      const time_t expected = mktime(&tm);
      const time_t got = ox::host::DosDateTimeToUnixSeconds(dos);
      if (got == expected) return;
      // A wall clock that occurs twice (when the clocks go back) has two right answers,
      // and the C library's choice depends on its earlier calls.
      struct tm a, b;
      localtime_r(&got, &a);
      localtime_r(&expected, &b);
      ASSERT_TRUE(a.tm_isdst != b.tm_isdst && a.tm_hour == b.tm_hour && a.tm_min == b.tm_min &&
                  a.tm_mday == b.tm_mday && got - expected == b.tm_gmtoff - a.tm_gmtoff)
          << zone << ", DOS " << std::hex << dos << std::dec << ": " << got << ", expected " << expected;
    };
    // Every 20 minutes of a year, across both changes of the clocks.
    for (int64_t t = UnixSecondsOf(At(2018, 1, 1, 0, 0, 0)); t < UnixSecondsOf(At(2019, 1, 1, 0, 0, 0)); t += 1200) {
      time_t tt = static_cast<time_t>(t);
      struct tm lt;
      localtime_r(&tt, &lt);
      check(DosOf(At(lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday, lt.tm_hour, lt.tm_min, lt.tm_sec)));
    }
    // Fields no calendar has carry over: month 13 and 0, day 0 and 31 of a short month,
    // hour 24 and 31, minute 63, second 62.
    auto fields = [](uint32_t y, uint32_t mo, uint32_t d, uint32_t h, uint32_t mi, uint32_t halfSeconds) {
      return ((y - 1980) << 25) | (mo << 21) | (d << 16) | (h << 11) | (mi << 5) | halfSeconds;
    };
    for (uint32_t dos : {fields(2018, 13, 1, 12, 0, 0), fields(2018, 0, 10, 12, 0, 0), fields(2018, 7, 0, 12, 0, 0),
                         fields(2018, 4, 31, 12, 0, 0), fields(2018, 10, 27, 24, 30, 0), fields(2018, 3, 24, 31, 0, 0),
                         fields(2018, 6, 1, 12, 63, 0), fields(2018, 6, 1, 12, 0, 31)})
      check(dos);
  }
}
#endif

TEST_F(LocalZone, SampleImageExtractsAtTheListedWallClock) {
  std::string samples = oxtest::SamplesDir();
  if (samples.empty()) GTEST_SKIP() << "the sample images are not at hand";
  const oxhost::Plugin& plugin = oxtest::BuiltPlugin("Vorkel");
  oxtest::TempDir dir;
  std::string path = samples + "/mbd/mb02plus_boot-dma-fix_2018-09-18.mbd";
  std::vector<char> name(path.begin(), path.end());
  name.push_back(0);
  ox::host::OpenArchiveRecord open = {};
  open.archiveName = name.data();
  void* handle = plugin.openArchive(&open);
  ASSERT_NE(handle, nullptr);
  const SystemTime wall = At(2018, 9, 18, 21, 6, 12), utc = At(2018, 9, 18, 19, 6, 12);
  std::string target = dir / "FLASH.3";
  bool found = false;
  ox::host::HeaderRecord h;
  while (plugin.readHeader(handle, &h) == 0) {
    if (std::string(h.fileName).find("FLASH.3 ") == std::string::npos) {
      plugin.processFile(handle, 0, nullptr, nullptr);
      continue;
    }
    found = true;
#ifdef _WIN32
    EXPECT_EQ(static_cast<uint32_t>(h.fileTime), DosOf(wall));
#else
    EXPECT_EQ(h.fileTime, UnixSecondsOf(utc));
    time_t shown = h.fileTime;
    struct tm lt;
    localtime_r(&shown, &lt);
    EXPECT_EQ(Text(At(lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday, lt.tm_hour, lt.tm_min, lt.tm_sec)), Text(wall));
#endif
    EXPECT_EQ(plugin.processFile(handle, 2, nullptr, target.data()), 0);
  }
  EXPECT_EQ(plugin.closeArchive(handle), 0);
  ASSERT_TRUE(found);
  plat::Handle f;
  ASSERT_TRUE(plat::OpenFile(target.c_str(), plat::kAccessRead, plat::kShareRead, plat::Disposition::kOpenExisting,
                             0, &f));
  uint64_t written = 0;
  EXPECT_TRUE(plat::GetFileLastWriteTime(f, &written));
  plat::CloseFile(f);
  EXPECT_EQ(written, FileTimeOf(utc));
}

TEST_F(LocalZone, AddedFileIsStoredAtItsWallClock) {
  const oxhost::Plugin& plugin = oxtest::BuiltPlugin("Vorkel");
  ASSERT_NE(plugin.packFiles, nullptr);
  oxtest::TempDir dir;
  oxtest::ScopedCurrentDir cwd;
  std::string image = dir / "disk.mbd";
  oxtest::ImageBuilder b;
  b.AddDirectory(0, 0, "ROOT");
  oxtest::WriteWholeFile(image, b.Build());
  struct Case {
    const char* file;
    SystemTime wall, utc;
  } cases[] = {
      {"summer", At(2018, 7, 1, 12, 0, 0), At(2018, 7, 1, 10, 0, 0)},
      {"winter", At(2018, 1, 15, 12, 0, 0), At(2018, 1, 15, 11, 0, 0)},
  };
  for (const Case& c : cases) oxtest::MakeFile(dir / ("src/" + std::string(c.file)), {1, 2, 3}, UnixSecondsOf(c.utc));
  std::string src = dir / "src";
  src += std::filesystem::path::preferred_separator;
  std::vector<char> packed(image.begin(), image.end()), source(src.begin(), src.end());
  packed.push_back(0);
  source.push_back(0);
  std::vector<char> list = oxtest::NameList({"summer", "winter"});
  ASSERT_EQ(plugin.packFiles(packed.data(), nullptr, source.data(), list.data(), 0), 0);

  const std::vector<uint8_t> bytes = oxtest::ReadWholeFile(image);
  oxtest::Listing listing = oxtest::ListArchive(plugin, image);
  for (const Case& c : cases) {
    // Stored: the record's DOS time lies just before its name.
    std::string padded = c.file + std::string(10 - strlen(c.file), ' ');
    auto at = std::search(bytes.begin(), bytes.end(), padded.begin(), padded.end());
    ASSERT_NE(at, bytes.end()) << c.file;
    EXPECT_EQ(ox::ReadU32(&*(at - 5)), DosOf(c.wall)) << c.file;
    // Listed.
    bool found = false;
    for (const oxtest::Listed& e : listing.entries) {
      if (e.name.find(c.file) == std::string::npos) continue;
      found = true;
#ifdef _WIN32
      EXPECT_EQ(static_cast<uint32_t>(e.time), DosOf(c.wall)) << c.file;
#else
      EXPECT_EQ(e.time, UnixSecondsOf(c.utc)) << c.file;
#endif
    }
    EXPECT_TRUE(found) << c.file;
  }
}
