// The wide-character exports of both plugins: any path outside an image works through
// them as a plain path works through the ANSI exports, and what an image holds is named
// alike whichever exports made it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/host/host_api.h"
#include "common/host/host_boundary.h"
#include "host_calls.h"
#include "image_builder.h"
#include "plugins.h"
#include "scoped_current_dir.h"
#include "scoped_env.h"
#include "tape_builder.h"
#include "temp_dir.h"

using oxtest::Exports;
using oxtest::kSep;

namespace {

struct PluginCase {
  const char* name;
  const char* extension;
  const char* fields;  // what follows the name of a 3-byte file added without a header
};
void PrintTo(const PluginCase& c, std::ostream* os) { *os << c.name; }

const PluginCase kDisk{"Vorkel", ".mbd", ".3  0003 0000 0000 0000 FF 00"};
const PluginCase kTape{"Nalmet", ".tap", ".3  0003 0000 0000 0000 FF 01"};

// A folder of these components below another, made.
std::string FolderOf(const std::string& base, const std::vector<std::string>& components) {
  std::string folder = base;
  for (const std::string& c : components) folder += kSep + c;
  oxtest::MakeFoldersAt(folder);
  return folder;
}

// Greek letters from alpha to omicron, `n` characters of two bytes each.
std::string Greek(size_t n) {
  std::string text;
  for (size_t i = 0; i < n; ++i) text += "\xce" + std::string(1, static_cast<char>(0xb1 + i % 15));
  return text;
}

struct PathCase {
  const char* what;
  std::vector<std::string> components;  // of the folder everything goes in; its last names the image
};

const PathCase kPaths[] = {
    {"Greek", {"\xce\xb5\xce\xbb\xce\xbb\xce\xb7\xce\xbd\xce\xb9\xce\xba\xce\xac"}},
    {"Cyrillic", {"\xd0\xba\xd0\xb8\xd1\x80\xd0\xb8\xd0\xbb\xd0\xbb\xd0\xb8\xd1\x86\xd0\xb0"}},
    {"CJK", {"\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e"}},
    {"emoji", {"smile \xf0\x9f\x98\x80"}},
    // Past 259 characters, and in Greek more than 1023 bytes, fewer than 1023 characters.
    {"long", {Greek(60), Greek(60), Greek(60), Greek(60), Greek(60), std::string(60, 'l'), Greek(60),
              Greek(60), Greek(60), Greek(60), "\xce\xb1" + std::string(10, 'z')}},
};

class WideExports : public testing::TestWithParam<PluginCase> {
 protected:
  const oxhost::Plugin& plugin() const { return oxtest::BuiltPlugin(GetParam().name); }
  bool disk() const { return std::string(GetParam().name) == kDisk.name; }

  // Everything a host does with an image in `folder`, through one kind of exports.
  struct Run {
    int created = -1, packed = -1, moved = -1, detected = -1, deleted = -1;
    bool sourceKept = true;
    oxtest::HostListing extracted, after;
    std::vector<std::vector<uint8_t>> contents;
    bool operator==(const Run&) const = default;
  };

  Run Everything(Exports exports, const std::string& folder) {
    Run run;
    const std::string stem = folder.substr(folder.find_last_of(kSep[0]) + 1);
    const std::string image = folder + kSep + stem + GetParam().extension;
    const std::string src = folder + kSep + "src", out = folder + kSep + "out";
    oxtest::MakeFoldersAt(src + kSep + "sub");
    EXPECT_TRUE(oxtest::WriteFileAt(src + kSep + "one", {1, 2, 3}));
    EXPECT_TRUE(oxtest::WriteFileAt(src + kSep + "sub" + kSep + "two", {4, 5, 6}));
    EXPECT_TRUE(oxtest::WriteFileAt(src + kSep + "gone", {7, 8, 9}));
    if (disk()) {
      oxtest::ImageBuilder b;
      b.AddDirectory(0, 0, "ROOT");
      run.created = oxtest::WriteFileAt(image, b.Build()) ? 0 : -1;
    } else {
      run.created = oxtest::PackVia(plugin(), exports, image, nullptr, src, {}, 0);
    }
    run.packed = oxtest::PackVia(plugin(), exports, image, nullptr, src, {"one", "sub\\", "sub\\two"},
                                 ox::host::kPackSavePaths);
    // Into a directory by its listed name, the source moved afterwards.
    run.moved = oxtest::PackVia(plugin(), exports, image, disk() ? "sub" : nullptr, src, {"gone"},
                                ox::host::kPackMoveFiles);
    run.sourceKept = oxtest::ExistsAt(src + kSep + "gone");
    run.detected = oxtest::DetectVia(plugin(), exports, image);
    run.extracted = oxtest::ListVia(plugin(), exports, image, out);
    for (const oxtest::HostEntry& e : run.extracted.entries) {
      std::string path = out + kSep + e.name;
      for (char& c : path) c = c == '\\' ? kSep[0] : c;
      if (!e.directory) run.contents.push_back(oxtest::ReadFileAt(path));
    }
    if (!run.extracted.entries.empty())
      run.deleted = oxtest::DeleteVia(plugin(), exports, image, {run.extracted.entries.back().name});
    run.after = oxtest::ListVia(plugin(), exports, image);
    return run;
  }

  oxtest::TempDir dir_;
  oxtest::ScopedCurrentDir cwd_;  // the plugins enter the source folder
};

}  // namespace

TEST_P(WideExports, AnyPathWorksAsAPlainPathDoesThroughTheAnsiExports) {
  const Run plain = Everything(Exports::kAnsi, FolderOf(dir_.path(), {"plain"}));
  ASSERT_EQ(plain.packed, 0);
  ASSERT_EQ(plain.extracted.entries.size(), disk() ? 4u : 3u);
  EXPECT_EQ(plain.contents.size(), 3u);
  for (const std::vector<uint8_t>& content : {std::vector<uint8_t>{1, 2, 3}, {4, 5, 6}, {7, 8, 9}})
    EXPECT_NE(std::find(plain.contents.begin(), plain.contents.end(), content), plain.contents.end());
  EXPECT_EQ(plain.detected, 1);
  EXPECT_EQ(plain.deleted, 0);
  for (const PathCase& c : kPaths) {
    SCOPED_TRACE(c.what);
    const std::string folder = FolderOf(dir_.path(), c.components);
    EXPECT_EQ(Everything(Exports::kWide, folder), plain);
  }
#ifdef _WIN32
  // Windows refuses a current folder that long, as the variable makes wine do: the source
  // folder is current all the same.
  oxtest::ScopedEnv shortOnly("OXWEN_SHORT_CURRENT_FOLDER", "1");
  std::vector<std::string> components = kPaths[std::size(kPaths) - 1].components;
  components.back() += "s";
  EXPECT_EQ(Everything(Exports::kWide, FolderOf(dir_.path(), components)), plain);
#endif
}

// Both the ANSI and the wide exports give every name as listed, and a PC file gets the
// Spectrum name the ANSI exports give it on this system: its name's bytes in the ANSI
// code page on Windows, its UTF-8 bytes on Linux.
TEST_P(WideExports, AddedFilesAreNamedAsTheAnsiExportsNameThem) {
  struct Case {
    std::string file, listed;
  } cases[] = {
#ifdef _WIN32
      {"caf\xc3\xa9", "caf#E9"},  // in code page 1252
#else
      {"caf\xc3\xa9", "caf#C3#A9"},
      {"\xce\xb1\xce\xb2", "#CE#B1#CE#B2"},
      {"\xf0\x9f\x98\x80", "#F0#9F#98#80"},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.listed);
    std::vector<std::string> names[2];
    for (Exports exports : {Exports::kAnsi, Exports::kWide}) {
      const std::string folder = FolderOf(dir_.path(), {exports == Exports::kAnsi ? "ansi" : "wide"});
      const std::string image = folder + kSep + "image" + GetParam().extension;
      const std::string src = folder + kSep + "src";
      oxtest::MakeFoldersAt(src);
      ASSERT_TRUE(oxtest::WriteFileAt(src + kSep + c.file, {1, 2, 3}));
      oxtest::ImageBuilder b;
      b.AddDirectory(0, 0, "ROOT");
      ASSERT_TRUE(disk() ? oxtest::WriteFileAt(image, b.Build())
                         : oxtest::PackVia(plugin(), exports, image, nullptr, src, {}, 0) == 0);
      ASSERT_EQ(oxtest::PackVia(plugin(), exports, image, nullptr, src, {c.file}, 0), 0);
      for (Exports listing : {Exports::kAnsi, Exports::kWide})
        for (const oxtest::HostEntry& e : oxtest::ListVia(plugin(), listing, image).entries)
          names[static_cast<int>(exports)].push_back(e.name);
      oxtest::DeleteVia(plugin(), exports, image, {c.listed + GetParam().fields});
      EXPECT_TRUE(oxtest::ListVia(plugin(), exports, image).entries.empty());
    }
    const std::string listed = c.listed + GetParam().fields;
    EXPECT_EQ(names[0], (std::vector<std::string>{listed, listed}));
    EXPECT_EQ(names[1], names[0]);
  }
}

// The extended records carry what the ANSI record does, with the archive's whole path,
// and are written no further than the hosts of this platform own them.
TEST_P(WideExports, ExtendedRecordsMatchTheAnsiRecord) {
  const std::string folder = oxtest::DeepFolder(dir_.path(), 400);
  const std::string image = folder + kSep + "image" + GetParam().extension;
  if (disk()) {
    oxtest::ImageBuilder b;
    b.AddDirectory(0, 0, "ROOT");
    b.AddDirectory(1, 0, "DIR", 0x5A6B1234);
    oxtest::FileSpec f;
    f.name = "hello";
    f.dateTime = 0x5A6B1234;
    f.data = oxtest::Pattern(70000);
    b.AddFile(1, f);
    oxtest::WriteWholeFile(image, b.Build());
  } else {
    oxtest::WriteWholeFile(image, oxtest::TapeBuilder().File(3, "hello", oxtest::Pattern(6912)).Data({1}).bytes());
  }
  const oxhost::Plugin& p = plugin();
  std::vector<char> ansiName(image.begin(), image.end());
  ansiName.push_back(0);
  ox::host::OpenArchiveRecord open = {};
  open.archiveName = ansiName.data();
  void* ansi = p.openArchive(&open);
  ASSERT_NE(ansi, nullptr);
  std::vector<ox::host::WideChar> wideName(image.begin(), image.end());  // an ASCII path
  wideName.push_back(0);
  ox::host::OpenArchiveRecordW openW = {};
  openW.archiveName = wideName.data();
  void* wide = p.openArchiveW(&openW);
  ASSERT_NE(wide, nullptr);
  void* extended = p.openArchiveW(&openW);
  ASSERT_NE(extended, nullptr);
  constexpr uint8_t kUntouched = 0xAB;
  int entries = 0;
  for (;; ++entries) {
    ox::host::HeaderRecord record;
    static ox::host::HeaderRecordExW w;
    static ox::host::HeaderRecordEx x;
    memset(&record, 0, sizeof record);
    memset(&w, kUntouched, sizeof w);
    memset(&x, kUntouched, sizeof x);
    int r = p.readHeader(ansi, &record);
    ASSERT_EQ(p.readHeaderExW(wide, &w), r);
    ASSERT_EQ(p.readHeaderEx(extended, &x), r);
    if (r != 0) break;
    SCOPED_TRACE(record.fileName);
    EXPECT_EQ(std::string(x.archiveName), image);  // whole, past the 259 of the ANSI record
    EXPECT_EQ(std::u16string(w.archiveName), std::u16string(wideName.data()));
    EXPECT_EQ(std::string(x.fileName), record.fileName);
    EXPECT_EQ(std::u16string(w.fileName), std::u16string(record.fileName, record.fileName + strlen(record.fileName)));
    for (const auto* e : {&x.flags, &w.flags}) EXPECT_EQ(*e, record.flags);
    for (uint32_t size : {x.unpackedSize, w.unpackedSize, x.packedSize, w.packedSize})
      EXPECT_EQ(size, static_cast<uint32_t>(record.unpackedSize));
    for (uint32_t high : {x.unpackedSizeHigh, w.unpackedSizeHigh, x.packedSizeHigh, w.packedSizeHigh})
      EXPECT_EQ(high, 0u);
    if (disk()) {  // a tape's entries are dated at each open
      EXPECT_EQ(x.fileTime, record.fileTime);
      EXPECT_EQ(w.fileTime, record.fileTime);
    }
    EXPECT_EQ(x.fileAttributes, record.fileAttributes);
    EXPECT_EQ(w.fileAttributes, record.fileAttributes);
    // Past the attributes lie the comment fields, where hosts disagree on alignment.
    const auto* tailW = reinterpret_cast<const uint8_t*>(&w) + ox::host::kHeaderExBytesWritten<ox::host::WideChar>;
    const auto* tailX = reinterpret_cast<const uint8_t*>(&x) + ox::host::kHeaderExBytesWritten<char>;
    EXPECT_EQ(std::count(tailW, reinterpret_cast<const uint8_t*>(&w + 1), kUntouched),
              reinterpret_cast<const uint8_t*>(&w + 1) - tailW);
    EXPECT_EQ(std::count(tailX, reinterpret_cast<const uint8_t*>(&x + 1), kUntouched),
              reinterpret_cast<const uint8_t*>(&x + 1) - tailX);
    for (void* h : {ansi, wide, extended}) EXPECT_EQ(p.processFile(h, ox::host::kSkip, nullptr, nullptr), 0);
  }
  EXPECT_EQ(entries, 2);
  for (void* h : {ansi, wide, extended}) EXPECT_EQ(p.closeArchive(h), 0);
}

TEST_P(WideExports, AWideCallWithoutAPathIsRefused) {
  const oxhost::Plugin& p = plugin();
  ox::host::OpenArchiveRecordW open = {};
  EXPECT_EQ(p.openArchiveW(&open), nullptr);
  EXPECT_EQ(open.openResult, 15);
  char16_t list[2] = {0, 0};
  EXPECT_EQ(p.packFilesW(nullptr, nullptr, nullptr, list, 0), 15);
  EXPECT_EQ(p.deleteFilesW(nullptr, list), 15);
  EXPECT_EQ(p.canYouHandleThisFileW(nullptr), 0);
  EXPECT_EQ(p.canYouHandleThisFile(nullptr), 0);
}

INSTANTIATE_TEST_SUITE_P(BothPlugins, WideExports, testing::Values(kDisk, kTape),
                         [](const testing::TestParamInfo<PluginCase>& info) { return std::string(info.param.name); });
