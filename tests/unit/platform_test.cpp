/*
 * Checks that the platform layer's file, mapping, find, time and module calls behave as they do on
 * Windows. The share-mode table fixes when a second open of a file is refused and which error it
 * leaves. Other tests cover create-always, missing paths, and the rule that a file cannot be
 * truncated while a mapping of it is open. The time tests trace a date through DOS date and time
 * words and file times. The last test shows how the module path is cut to a small buffer.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "common/base/dos_time.h"
#include "image_builder.h"
#include "platform/file.h"
#include "platform/module.h"
#include "platform/time.h"
#include "temp_dir.h"

using namespace plat;
using oxtest::TempDir;

namespace {

// One row of the share table: access and share flags for two opens of the same file, and whether
// the second open succeeds.
struct OpenCase {
  uint32_t firstAccess, firstShare, secondAccess, secondShare;
  bool secondOpens;
};

}  // namespace

TEST(PlatformFile, ShareModesAsOnWindows) {
  // A second open succeeds only if the first open's share flags allow the second's access and the
  // second's share flags allow the first's access. For example, in row 6 the first open writes but
  // the second shares read only, so it is refused.
  const OpenCase cases[] = {
      {kAccessRead, kShareRead, kAccessRead, kShareRead, true},
      {kAccessRead, kShareRead, kAccessRead | kAccessWrite, kShareRead, false},
      {kAccessRead | kAccessWrite, kShareNone, kAccessRead, kShareRead | kShareWrite, false},
      {kAccessRead, kShareRead | kShareWrite, kAccessRead | kAccessWrite, kShareRead | kShareWrite, true},
      {kAccessRead, kShareRead, kAccessRead, kShareNone, false},  // the second refuses what the first has
      {kAccessRead | kAccessWrite, kShareRead, kAccessRead, kShareRead, false},
      {kAccessRead | kAccessWrite, kShareRead, kAccessRead, kShareRead | kShareWrite, true},
  };
  TempDir dir;
  std::string path = dir / "shared.bin";
  // Three bytes, so that any truncation by a refused open would show at the end.
  oxtest::WriteWholeFile(path, {1, 2, 3});
  for (const auto& c : cases) {
    Handle a, b;
    ASSERT_TRUE(OpenFile(path.c_str(), c.firstAccess, c.firstShare, Disposition::kOpenExisting, 0, &a));
    bool opened = OpenFile(path.c_str(), c.secondAccess, c.secondShare, Disposition::kOpenExisting, 0, &b);
    EXPECT_EQ(opened, c.secondOpens) << c.firstAccess << "/" << c.firstShare << " then " << c.secondAccess << "/"
                                     << c.secondShare;
    if (opened) {
      CloseFile(b);
    } else {
      EXPECT_EQ(LastError(), kErrSharingViolation);
    }
    // Closing the first handle each round lets the next row start with the file unopened.
    CloseFile(a);
  }
  // Once closed, the file opens without sharing again, and a refused create-always truncates nothing.
  Handle a, b;
  ASSERT_TRUE(OpenFile(path.c_str(), kAccessRead | kAccessWrite, kShareNone, Disposition::kOpenExisting, 0, &a));
  EXPECT_FALSE(OpenFile(path.c_str(), kAccessWrite, kShareNone, Disposition::kCreateAlways, 0, &b));
  CloseFile(a);
  EXPECT_EQ(oxtest::ReadWholeFile(path).size(), 3u);
}

TEST(PlatformFile, CreateAlwaysLeavesAnEmptyFileAndTellsWhetherOneWasThere) {
  TempDir dir;
  const struct {
    const char* name;
    std::vector<uint8_t> before;
    bool existed;
  } cases[] = {{"new.bin", {}, false}, {"full.bin", {1, 2, 3}, true}, {"empty.bin", {}, true}};
  for (const auto& c : cases) {
    std::string path = dir / c.name;
    if (c.existed) oxtest::WriteWholeFile(path, c.before);
    Handle f;
    ASSERT_TRUE(OpenFile(path.c_str(), kAccessWrite, kShareNone, Disposition::kCreateAlways, 0, &f)) << c.name;
    // A successful create-always still sets the last error, to already-exists when a file was
    // there and to 0 when it was not.
    EXPECT_EQ(LastError(), c.existed ? uint32_t{kErrAlreadyExists} : 0u) << c.name;
    // Starting at 99 shows that GetFileSize really stored 0.
    uint64_t size = 99;
    EXPECT_TRUE(GetFileSize(f, &size));
    EXPECT_EQ(size, 0u) << c.name;
    CloseFile(f);
    EXPECT_TRUE(oxtest::ReadWholeFile(path).empty()) << c.name;
  }
}

#ifndef _WIN32
// A link whose target is missing: creating through it makes the target (it used to spin for ever).
TEST(PlatformFile, CreateAlwaysThroughALinkToNothingMakesItsTarget) {
  TempDir dir;
  // The link points at target.bin, which does not exist yet.
  std::filesystem::create_symlink(dir / "target.bin", dir / "link.bin");
  Handle f;
  ASSERT_TRUE(OpenFile((dir / "link.bin").c_str(), kAccessWrite, kShareNone, Disposition::kCreateAlways, 0, &f));
  uint32_t written = 0;
  EXPECT_TRUE(WriteFile(f, "ab", 2, &written));
  CloseFile(f);
  EXPECT_EQ(oxtest::ReadWholeFile(dir / "target.bin"), (std::vector<uint8_t>{'a', 'b'}));
}
#endif

TEST(PlatformFile, MissingFileAndFolderErrors) {
  TempDir dir;
  Handle h;
  EXPECT_FALSE(OpenFile((dir / "none.bin").c_str(), kAccessRead, kShareRead, Disposition::kOpenExisting, 0, &h));
  EXPECT_EQ(LastError(), kErrFileNotFound);
  // A missing folder gives path-not-found rather than file-not-found.
  EXPECT_FALSE(OpenFile((dir / "no-dir/none.bin").c_str(), kAccessRead, kShareRead, Disposition::kOpenExisting, 0, &h));
  EXPECT_EQ(LastError(), kErrPathNotFound);
}

TEST(PlatformFile, MappingRulesAsOnWindows) {
  TempDir dir;
  std::string empty = dir / "empty.bin", full = dir / "full.bin";
  oxtest::WriteWholeFile(empty, {});
  oxtest::WriteWholeFile(full, {9, 8, 7, 6});
  Handle f, m;
  ASSERT_TRUE(OpenFile(empty.c_str(), kAccessRead, kShareRead, Disposition::kOpenExisting, 0, &f));
  EXPECT_FALSE(CreateMapping(f, false, &m));  // an empty file cannot be mapped
  CloseFile(f);

  // The file holds 9 8 7 6; the write through the view and the cut at offset 2 must leave 42 8.
  ASSERT_TRUE(OpenFile(full.c_str(), kAccessRead | kAccessWrite, kShareNone, Disposition::kOpenExisting, 0, &f));
  ASSERT_TRUE(CreateMapping(f, true, &m));
  uint8_t* view;
  ASSERT_TRUE(MapView(m, true, &view));
  EXPECT_EQ(view[2], 7);
  view[0] = 42;
  ASSERT_TRUE(SeekFile(f, 2, Origin::kBegin, nullptr));
  // Truncation waits for the mapping object to be closed, not just for the view to be unmapped.
  EXPECT_FALSE(TruncateFile(f));  // refused while the mapping is open, even when unmapped
  ASSERT_TRUE(UnmapView(m, view));
  EXPECT_FALSE(TruncateFile(f));
  ASSERT_TRUE(CloseMapping(m));
  EXPECT_TRUE(TruncateFile(f));
  CloseFile(f);
  EXPECT_EQ(oxtest::ReadWholeFile(full), (std::vector<uint8_t>{42, 8}));
}

TEST(PlatformTime, DosDateTimeConversions) {
  // Fields are year, month, day of week, day, hour, minute, second and milliseconds; the day of
  // week is 0 here and is filled in on the way back.
  SystemTime st = {2010, 6, 0, 30, 13, 45, 31, 0};
  uint64_t ft;
  ASSERT_TRUE(SystemTimeToFileTime(st, &ft));
  uint16_t date, time;
  ASSERT_TRUE(FileTimeToDosDateTime(ft, &date, &time));
  // Date is (30 << 9) | (6 << 5) | 30, that is, 15582.
  EXPECT_EQ(date, ((2010 - 1980) << 9) | (6 << 5) | 30);
  EXPECT_EQ(time, (13 << 11) | (45 << 5) | 15);  // odd seconds truncate
  uint64_t back;
  ASSERT_TRUE(DosDateTimeToFileTime(date, time, &back));
  // DOS time keeps seconds in units of two, so 31 is stored as 15 and reads back as 30; one second
  // is 10000000 file-time units.
  EXPECT_EQ(ft - back, 10000000u);

  SystemTime old = {1979, 12, 0, 31, 23, 59, 59, 0};
  ASSERT_TRUE(SystemTimeToFileTime(old, &ft));
  // A time before 1980 cannot be held in a DOS date.
  EXPECT_FALSE(FileTimeToDosDateTime(ft, &date, &time));
  SystemTime bad = {2010, 2, 0, 30, 0, 0, 0, 0};
  // February 30 is rejected.
  EXPECT_FALSE(SystemTimeToFileTime(bad, &ft));
  EXPECT_FALSE(DosDateTimeToFileTime(0, 0, &ft));  // month 0, day 0

  SystemTime round;
  ASSERT_TRUE(SystemTimeToFileTime(st, &ft));
  ASSERT_TRUE(FileTimeToSystemTime(ft, &round));
  EXPECT_EQ(round.year, 2010);
  EXPECT_EQ(round.day, 30);
  EXPECT_EQ(round.dayOfWeek, 3);  // a Wednesday
  EXPECT_EQ(round.second, 31);
}

TEST(PlatformTime, CurrentDosDateTimeIsToday) {
  SystemTime now;
  GetLocalTime(&now);
  uint32_t dos = ox::CurrentDosDateTime();
  ASSERT_NE(dos, 0u);
  // The date is in the high 16 bits: the top 7 bits are years since 1980, and bits 21 to 24 are
  // the month.
  EXPECT_EQ((dos >> 25) + 1980, now.year);
  EXPECT_EQ((dos >> 21) & 15, now.month);
}

TEST(PlatformFile, LastWriteTimeRoundTrips) {
  TempDir dir;
  std::string path = dir / "t.bin";
  Handle f;
  ASSERT_TRUE(OpenFile(path.c_str(), kAccessWrite, kShareNone, Disposition::kCreateAlways, kHintSequential, &f));
  uint64_t ft;
  // The date word for 30 June 2010 is shifted into the high half and the time word is 12 << 11,
  // that is, 12:00:00.
  ASSERT_TRUE(ox::DosDateTimeToUtcFileTime((((2010 - 1980) << 9 | 6 << 5 | 30u) << 16) | (12 << 11), &ft));
  ASSERT_TRUE(SetFileLastWriteTime(f, ft));
  uint64_t got;
  ASSERT_TRUE(GetFileLastWriteTime(f, &got));
  EXPECT_EQ(got, ft);
  CloseFile(f);
}

TEST(PlatformFile, FindsFilesByWildcard) {
  TempDir dir;
  oxtest::WriteWholeFile(dir / "a.txt", {1});
  oxtest::WriteWholeFile(dir / "B.TXT", {1, 2});
  oxtest::WriteWholeFile(dir / "c.bin", {});
  ASSERT_TRUE(MakeDir((dir / "sub").c_str()));
  auto find = [&](const std::string& pattern) {
    std::vector<std::string> names;
    FindData d;
    Handle h;
    if (!FindFirst((dir / pattern).c_str(), &d, &h)) return names;
    do {
      // Folders are marked with a trailing "/" so they can be told apart from files after sorting.
      names.push_back(d.name + std::string((d.attributes & kAttrDirectory) ? "/" : ""));
    } while (FindNext(h, &d));
    FindClose(h);
    std::sort(names.begin(), names.end());
    return names;
  };
  EXPECT_EQ(find("*.txt"), (std::vector<std::string>{"B.TXT", "a.txt"}));
  // Matching ignores case ("*.txt" finds B.TXT), and "*.*" also returns the "." and ".." entries.
  // The byte-wise sort puts "../" before "./" and upper case first.
  EXPECT_EQ(find("*.*"), (std::vector<std::string>{"../", "./", "B.TXT", "a.txt", "c.bin", "sub/"}));
  EXPECT_TRUE(find("*.zip").empty());
}

TEST(PlatformModule, OwnPathIsAbsoluteAndCutsLikeWindows) {
  char path[261];
  // A null module means the running executable, so the path must name the test binary.
  uint32_t n = GetModulePath(nullptr, path, sizeof path);
  ASSERT_GT(n, 0u);
  ASSERT_LT(n, sizeof path);
  EXPECT_NE(strstr(path, "unit_tests"), nullptr) << path;
  char small[5];
  EXPECT_EQ(GetModulePath(nullptr, small, sizeof small), 5u);  // cut: callers must not trust a terminator
}
