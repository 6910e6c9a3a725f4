/*
 * Checks how the settings file is loaded and saved: a missing file or key leaves the caller's
 * values, out-of-range numbers and damaged or wrongly sized records are ignored, and saving writes
 * the keys in a fixed order and stores the version in the caller's record. Records are written raw
 * with plat::ProfileWriteStruct to build damaged or odd cases, then read through LoadSettings into
 * a value that starts from the defaults. BuildConfigPath is checked for where it puts the config
 * file and the boots folder beside a module path, and for its length limit.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/settings/settings.h"
#include "image_builder.h"
#include "platform/profile.h"
#include "temp_dir.h"

using namespace ox;
using oxtest::TempDir;

namespace {

const auto Put = oxtest::WriteTextFile;
const auto Get = oxtest::ReadTextFile;

// Compares every byte, padding and bytes past a terminator included, so it is stricter than
// NamingModesDiffer; use it where a record must come back exactly as stored.
bool SameBytes(const NamingMode& a, const NamingMode& b) { return memcmp(&a, &b, sizeof a) == 0; }

NamingMode Custom() {
  NamingMode m = DefaultNamingMode();
  m.ParamsInDecimal = 1;
  m.VariableGap = 1;
  strcpy(m.FieldPrefix[0], "len");
  strcpy(m.FieldPrefix[5], "");
  // Only SameBytes sees this byte; NamingModesDiffer ignores it, as the last test shows.
  m.FieldPrefix[5][7] = 'x';  // bytes after a terminator travel with the record
  return m;
}

}  // namespace

TEST(Settings, DefaultsStandWithoutAFile) {
  TempDir dir;
  std::string path = dir / "Oxwen.cfg";
  DiskSettings s = DefaultDiskSettings();
  LoadSettings(path.c_str(), &s);
  EXPECT_EQ(s.DirStructViewMode, kViewTree);
  EXPECT_EQ(s.NewImageFormat, 0);
  EXPECT_STREQ(s.BootConfig, "");
  EXPECT_EQ(s.Naming.ParamsInDecimal, 0);
  EXPECT_EQ(s.Naming.VariableGap, 0);
  for (const auto& prefix : s.Naming.FieldPrefix) EXPECT_STREQ(prefix, " ");
  // The NamingMode overload, as the tape plugin uses it, must give the same defaults as the disk
  // overload.
  NamingMode tape = DefaultNamingMode();
  LoadSettings(path.c_str(), &tape);
  EXPECT_TRUE(SameBytes(tape, s.Naming));
  EXPECT_FALSE(NamingModesDiffer(tape, DefaultNamingMode()));
}

TEST(Settings, NumbersOutsideTheirRangeKeepTheDefault) {
  struct Row {
    const char* text;
    int32_t view, format;
  };
  // The view takes 1 or 2 and the format 0 to 9; a text that does not start with a number, or one
  // out of range, keeps the default. As the last two rows show, a number may have spaces around
  // it, a hex prefix, or trailing characters after its digits.
  const Row rows[] = {
      {"DirStructViewMode=3\r\nNewImageFormat=10", 2, 0},
      {"DirStructViewMode=0\r\nNewImageFormat=-1", 2, 0},
      {"DirStructViewMode=abc\r\nNewImageFormat=abc", 2, 0},
      {"DirStructViewMode=-1\r\nNewImageFormat=4294967296", 2, 0},
      {"DirStructViewMode=1\r\nNewImageFormat=9", 1, 9},
      {"DirStructViewMode= 2 \r\nNewImageFormat=0x5", 2, 5},
      {"DirStructViewMode=1x\r\nNewImageFormat=", 1, 0},
  };
  TempDir dir;
  std::string path = dir / "Oxwen.cfg";
  for (const Row& r : rows) {
    Put(path, std::string("[vorkel]\r\n") + r.text + "\r\n");
    DiskSettings s = DefaultDiskSettings();
    // Each row starts from format 0, so a rejected value reads back as 0.
    s.NewImageFormat = 0;
    LoadSettings(path.c_str(), &s);
    EXPECT_EQ(s.DirStructViewMode, r.view) << r.text;
    EXPECT_EQ(s.NewImageFormat, r.format) << r.text;
  }
}

TEST(Settings, NamingRecordIsTakenWholeOrNotAtAll) {
  TempDir dir;
  std::string path = dir / "Oxwen.cfg";
  const char* p = path.c_str();
  // m is reused across loads; each rejected record must leave it at the defaults it already holds,
  // so one accepted load by mistake would show up in every later check.
  NamingMode stored = Custom();

  stored.Version = 2;  // an older record format
  ASSERT_TRUE(plat::ProfileWriteStruct("vorkel", "FileNamingMode", &stored, sizeof stored, p));
  NamingMode m = DefaultNamingMode();
  LoadSettings(p, &m);
  EXPECT_TRUE(SameBytes(m, DefaultNamingMode()));

  // A record of another size, even with tag 3 in front.
  uint8_t longer[124] = {3, 1, 1, 'x'};
  // Both a longer and a shorter record are refused, whatever their leading bytes say.
  ASSERT_TRUE(plat::ProfileWriteStruct("vorkel", "FileNamingMode", longer, sizeof longer, p));
  LoadSettings(p, &m);
  EXPECT_TRUE(SameBytes(m, DefaultNamingMode()));
  ASSERT_TRUE(plat::ProfileWriteStruct("vorkel", "FileNamingMode", longer, 122, p));
  LoadSettings(p, &m);
  EXPECT_TRUE(SameBytes(m, DefaultNamingMode()));

  // A damaged checksum.
  stored.Version = 3;
  ASSERT_TRUE(plat::ProfileWriteStruct("vorkel", "FileNamingMode", &stored, sizeof stored, p));
  std::string text = Get(path);
  size_t end = text.find("\r\n", text.find("FileNamingMode="));
  // Flips the last character before the line end, the last digit of the stored checksum, between
  // '0' and '1' so it no longer matches.
  text[end - 1] = text[end - 1] == '0' ? '1' : '0';
  Put(path, text);
  LoadSettings(p, &m);
  EXPECT_TRUE(SameBytes(m, DefaultNamingMode()));

  // The same record, rewritten undamaged with version 3, is taken whole.
  ASSERT_TRUE(plat::ProfileWriteStruct("vorkel", "FileNamingMode", &stored, sizeof stored, p));
  LoadSettings(p, &m);
  EXPECT_TRUE(SameBytes(m, stored));
}

TEST(Settings, TwentyBytePrefixReadsAsNineteenCharacters) {
  TempDir dir;
  std::string path = dir / "Oxwen.cfg";
  NamingMode stored = DefaultNamingMode();
  // Each prefix is filled with no terminator; the loader puts one in its last byte, leaving one
  // character fewer than the field holds.
  for (auto& prefix : stored.FieldPrefix) memset(prefix, 'p', sizeof prefix);
  ASSERT_TRUE(plat::ProfileWriteStruct("vorkel", "FileNamingMode", &stored, sizeof stored, path.c_str()));
  DiskSettings s = DefaultDiskSettings();
  LoadSettings(path.c_str(), &s);
  for (const auto& prefix : s.Naming.FieldPrefix) EXPECT_STREQ(prefix, "ppppppppppppppppppp");
}

TEST(Settings, SaveWritesTheFourKeysInOrderWithTag3) {
  TempDir dir;
  std::string path = dir / "Oxwen.cfg";
  DiskSettings s = DefaultDiskSettings();
  s.Naming.Version = 0;
  // SaveSettings sets Version to 3 in the caller's record as well as in the file.
  SaveSettings(path.c_str(), &s);
  EXPECT_EQ(s.Naming.Version, 3);
  std::string text = Get(path);
  // rfind with position 0 succeeds only at the start, so this checks the text begins with the
  // section and these keys in this order.
  EXPECT_EQ(text.rfind("[vorkel]\r\nDirStructViewMode=2\r\nNewImageFormat=0\r\nFileNamingMode=030000", 0), 0u)
      << text;
  EXPECT_NE(text.find("\r\nBootConfig=00000000"), std::string::npos);

  NamingMode back{};
  ASSERT_TRUE(plat::ProfileReadStruct("vorkel", "FileNamingMode", &back, sizeof back, path.c_str()));
  EXPECT_TRUE(SameBytes(back, DefaultNamingMode()));

  // Everything comes back, the record byte for byte.
  s.DirStructViewMode = kViewSimple;
  s.NewImageFormat = 7;
  s.Naming = Custom();
  strcpy(s.BootConfig, "MB-02 boot");
  SaveSettings(path.c_str(), &s);
  DiskSettings loaded = DefaultDiskSettings();
  LoadSettings(path.c_str(), &loaded);
  EXPECT_EQ(loaded.DirStructViewMode, kViewSimple);
  EXPECT_EQ(loaded.NewImageFormat, 7);
  EXPECT_TRUE(SameBytes(loaded.Naming, s.Naming));
  EXPECT_STREQ(loaded.BootConfig, "MB-02 boot");
}

TEST(Settings, TapeSavesTheNamingModeAlone) {
  TempDir dir;
  std::string path = dir / "Oxwen.cfg";
  Put(path, "[vorkel]\r\nDirStructViewMode=1\r\nNewImageFormat=4\r\nBootConfig=zz\r\n");
  // The NamingMode overload writes only FileNamingMode; the keys already in the file keep their
  // values and order, and the new key follows them.
  NamingMode tape = Custom();
  tape.Version = 9;
  SaveSettings(path.c_str(), &tape);
  EXPECT_EQ(tape.Version, 3);
  std::string text = Get(path);
  EXPECT_EQ(text.rfind("[vorkel]\r\nDirStructViewMode=1\r\nNewImageFormat=4\r\nBootConfig=zz\r\nFileNamingMode=0301016C656E", 0),
            0u)
      << text;
  DiskSettings disk = DefaultDiskSettings();
  LoadSettings(path.c_str(), &disk);
  EXPECT_TRUE(SameBytes(disk.Naming, tape));
}

TEST(Settings, BootConfigIsTerminatedAndADamagedOneIgnored) {
  TempDir dir;
  std::string path = dir / "Oxwen.cfg";
  char full[kBootConfigSize];
  memset(full, 'b', sizeof full);
  // A buffer with no terminator loads with its last byte made one, so one character fewer than
  // kBootConfigSize remains.
  ASSERT_TRUE(plat::ProfileWriteStruct("vorkel", "BootConfig", full, sizeof full, path.c_str()));
  DiskSettings s = DefaultDiskSettings();
  LoadSettings(path.c_str(), &s);
  EXPECT_EQ(strlen(s.BootConfig), 99u);

  // Four bytes where the full buffer size is expected: the value is refused and the caller's text
  // stays.
  Put(path, "[vorkel]\r\nBootConfig=41424300C6\r\n");  // 4 bytes, not 100
  s = DefaultDiskSettings();
  strcpy(s.BootConfig, "kept");
  LoadSettings(path.c_str(), &s);
  EXPECT_STREQ(s.BootConfig, "kept");
}

// The settings file may lie in a folder of any name and, as any path, past 259 characters;
// its missing folders are made when it is first saved.
TEST(Settings, AFileAtAnyPathKeepsThem) {
  TempDir dir;
  // Folder names in non-ASCII UTF-8, repeated until the path reaches 400 bytes, and none of the
  // folders exist before the save.
  std::string folder = dir / "\xcf\x81\xcf\x85\xce\xb8\xce\xbc\xce\xaf\xcf\x83\xce\xb5\xce\xb9\xcf\x82";
  while (folder.size() < 400) folder += oxtest::kSep + "\xd0\xbf\xd0\xb0\xd0\xbf\xd0\xba\xd0\xb0" + std::string(40, 'f');
  const std::string path = folder + oxtest::kSep + "Oxwen.cfg";
  DiskSettings saved = DefaultDiskSettings();
  saved.DirStructViewMode = kViewSimple;
  saved.NewImageFormat = 7;
  saved.Naming = Custom();
  strcpy(saved.BootConfig, "\xce\xb4\xce\xaf\xcf\x83\xce\xba\xce\xbf\xcf\x82");
  SaveSettings(path.c_str(), &saved);
  DiskSettings loaded = DefaultDiskSettings();
  LoadSettings(path.c_str(), &loaded);
  EXPECT_EQ(loaded.DirStructViewMode, kViewSimple);
  EXPECT_EQ(loaded.NewImageFormat, 7);
  EXPECT_TRUE(SameBytes(loaded.Naming, saved.Naming));
  EXPECT_STREQ(loaded.BootConfig, saved.BootConfig);
}

TEST(Settings, NamingModesDifferByWhatShapesNames) {
  NamingMode a = Custom();
  NamingMode b = a;
  b.Version = 0;
  b.FieldPrefix[5][9] = 'y';  // beyond the terminator
  EXPECT_FALSE(NamingModesDiffer(a, b));
  b = a;
  b.ParamsInDecimal = 0;
  EXPECT_TRUE(NamingModesDiffer(a, b));
  b = a;
  b.VariableGap = 0;
  EXPECT_TRUE(NamingModesDiffer(a, b));
  for (int i = 0; i < 6; ++i) {
    b = a;
    strcat(b.FieldPrefix[i], "!");
    EXPECT_TRUE(NamingModesDiffer(a, b)) << i;
  }
  b = a;
  strcpy(b.FieldPrefix[0], "LEN");
  EXPECT_TRUE(NamingModesDiffer(a, b));
}

TEST(BuildConfigPath, FileBesideTheModule) {
  struct Row {
    const char* module;
    bool ok;
    const char* config;
    const char* boots;
  };
  // Each path is the module's folder plus a name; the boots folder always ends in a backslash,
  // even after a Unix path. A module with no folder gives bare names, and "C:\\" counts as a
  // folder.
  const Row rows[] = {
      {"C:\\tc\\plugins\\Vorkel.wcx", true, "C:\\tc\\plugins\\Oxwen.cfg", "C:\\tc\\plugins\\boots\\"},
      {"Vorkel.wcx", true, "Oxwen.cfg", "boots\\"},
      {"C:\\", true, "C:\\Oxwen.cfg", "C:\\boots\\"},
#ifndef _WIN32
      {"/usr/lib/tc/Vorkel.wcx", true, "/usr/lib/tc/Oxwen.cfg", "/usr/lib/tc/boots\\"},
#endif
  };
  for (const Row& r : rows) {
    ConfigPaths paths;
    EXPECT_EQ(BuildConfigPath(r.module, &paths), r.ok) << r.module;
    EXPECT_STREQ(paths.ConfigFilePath, r.config);
    EXPECT_STREQ(paths.BootsDirPath, r.boots);
  }
  // A directory of 1014 characters leaves room for "Oxwen.cfg" within 1023; one more does
  // not. Characters are counted, not bytes: a Greek letter is two bytes and one character.
  ConfigPaths paths;
  // 2 + 1011 + 1 = 1014 characters; adding "Oxwen.cfg" gives 1023.
  std::string dir = "C:" + std::string(1011, 'd') + "\\";
  ASSERT_EQ(dir.size(), 1014u);
  EXPECT_TRUE(BuildConfigPath((dir + "N.wcx").c_str(), &paths));
  EXPECT_EQ(strlen(paths.ConfigFilePath), 1023u);
  std::string greek = "C:";
  for (int i = 0; i < 1011; ++i) greek += "\xce\xb1";  // alpha
  EXPECT_TRUE(BuildConfigPath((greek + "\\N.wcx").c_str(), &paths));
  // 2 bytes of "C:", 1011 two-byte letters, and 10 bytes of "\\Oxwen.cfg": 2034 bytes, but 1023
  // characters, so it still fits.
  EXPECT_EQ(strlen(paths.ConfigFilePath), 2 + 2 * 1011 + 10u);
  std::string longer = "C:" + std::string(1012, 'd') + "\\N.wcx";
  EXPECT_FALSE(BuildConfigPath(longer.c_str(), &paths));
  // paths still held the last success; a failure must clear both strings.
  EXPECT_STREQ(paths.ConfigFilePath, "");
  EXPECT_STREQ(paths.BootsDirPath, "");
}
