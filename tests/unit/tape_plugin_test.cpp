// Nalmet as a host sees it: the built plugin loaded by path, its exports bound by name.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <thread>

#include "common/host/host_api.h"
#include "image_builder.h"
#include "platform/module.h"
#include "plugin.h"
#include "scoped_current_dir.h"
#include "scoped_env.h"
#include "skip_or_fail.h"
#include "tape_builder.h"
#include "tape_support.h"
#include "temp_dir.h"

using namespace oxtest;
using namespace ox::host;
namespace fs = std::filesystem;

namespace {

const char kPluginFile[] = "Nalmet" OX_PLUGIN_SUFFIX;


std::string BuiltPlugin() { return HostPath(std::string(OX_BINARY_DIR) + "/" + kPluginFile); }

// A copy of the built plugin in a folder of its own (with its own configuration file), loaded.
struct LoadedPlugin : oxhost::Plugin {
  explicit LoadedPlugin(const std::string& path) : path(path) {
    fs::create_directories(fs::path(path).parent_path());
    fs::copy_file(BuiltPlugin(), path, fs::copy_options::overwrite_existing);
    Load(path);
  }
  ~LoadedPlugin() { plat::UnloadModule(module); }
  bool complete() const {
    return module && openArchive && readHeader && processFile && closeArchive && packFiles && deleteFiles &&
           getPackerCaps && configurePacker && setChangeVolProc && setProcessDataProc;
  }

  struct Listed {
    std::string name;
    HeaderRecord record;
  };
  // Lists as a host does; every entry is tested, or extracted into `folder` when given.
  int List(const std::string& archive, std::vector<Listed>* out, std::vector<int>* results,
           const std::string& folder = "") {
    std::vector<char> name(archive.begin(), archive.end());
    name.push_back(0);
    OpenArchiveRecord open = {};
    open.archiveName = name.data();
    void* handle = openArchive(&open);
    if (!handle) return open.openResult;
    HeaderRecord h;
    while (memset(&h, 0, sizeof h), readHeader(handle, &h) == 0) {
      out->push_back({h.fileName, h});
      std::string target = folder + kSep + h.fileName;
      std::vector<char> dest(target.begin(), target.end());
      dest.push_back(0);
      results->push_back(folder.empty() ? processFile(handle, kTest, nullptr, nullptr)
                                        : processFile(handle, kExtract, nullptr, dest.data()));
    }
    EXPECT_EQ(closeArchive(handle), 0);
    return 0;
  }
  std::vector<std::string> Names(const std::string& archive) {
    std::vector<Listed> listed;
    std::vector<int> results;
    EXPECT_EQ(List(archive, &listed, &results), 0);
    std::vector<std::string> names;
    for (const auto& l : listed) names.push_back(l.name);
    return names;
  }

  std::string path;
};

class TapePlugin : public testing::Test {
 protected:
  TapePlugin() : plugin_(dir_ / "plugin" + kSep + kPluginFile) {}
  void SetUp() override { ASSERT_TRUE(plugin_.complete()) << "cannot load " << plugin_.path; }

  TempDir dir_;
  ScopedCurrentDir cwd_;  // left before dir_ goes
  LoadedPlugin plugin_;
};

const std::string kScreen = "screen.3  1B00 4000 8000 0000 FF 01";

}  // namespace

TEST_F(TapePlugin, Capabilities) {
  EXPECT_EQ(plugin_.getPackerCaps(), 223);
  // Linux hosts set the callbacks with the handle -1 before packing and deleting, the
  // ANSI and the wide ones.
  plugin_.setChangeVolProc(reinterpret_cast<void*>(intptr_t{-1}), nullptr);
  plugin_.setProcessDataProc(reinterpret_cast<void*>(intptr_t{-1}), nullptr);
  ASSERT_NE(plugin_.setChangeVolProcW, nullptr);
  ASSERT_NE(plugin_.setProcessDataProcW, nullptr);
  plugin_.setChangeVolProcW(reinterpret_cast<void*>(intptr_t{-1}), nullptr);
  plugin_.setProcessDataProcW(reinterpret_cast<void*>(intptr_t{-1}), nullptr);
}

namespace {

// A text the plugin takes as a C string.
std::vector<char> Chars(const std::string& text) { return std::vector<char>(text.c_str(), text.c_str() + text.size() + 1); }

// A tape with an entry of each kind: a file with its header, headerless data, a header
// without data, and a one-byte file.
class TapePluginWithATape : public TapePlugin {
 protected:
  TapePluginWithATape() {
    WriteWholeFile(tape_, TapeBuilder()
                              .File(3, "screen", screen_, 16384, 32768)
                              .Data(code_)
                              .Header(0, "nodata", 0)
                              .File(3, "tail", {1})
                              .bytes());
    fs::create_directories(src_ + kSep + "sub");
    WriteWholeFile(src_ + kSep + "sub" + kSep + kMore, more_);
    WriteWholeFile(src_ + kSep + "headerless9", raw_);
  }

  // Appends, as a host passes them, a file with a sub-folder in its name and a headerless one.
  int Append(int flags = 0) {
    std::vector<char> names(hostList_.begin(), hostList_.end());
    int result = plugin_.packFiles(Chars(tape_).data(), nullptr, Chars(src_ + kSep).data(), names.data(), flags);
    EXPECT_EQ(std::string(names.begin(), names.end()), hostList_);  // the host's list is left as it was
    return result;
  }

  const std::string kNoData = "nodata.0  0000 0000 0000 0000 FF 01";
  const std::string kTail = "tail.3  0001 0000 0000 0000 FF 01";
  const std::string kMore = "more.3  000A 8000 0000 0000 FF 01";
  std::string tape_ = dir_ / "t.tap";
  std::string src_ = dir_ / "src";
  std::vector<uint8_t> screen_ = Pattern(6912), code_ = Pattern(300, 2);
  std::vector<uint8_t> more_ = Pattern(10, 3), raw_ = Pattern(20, 4);
  std::string hostList_ = JoinedNames({std::string("sub") + kSep, std::string("sub") + kSep + kMore, "headerless9"});
};

}  // namespace

TEST_F(TapePluginWithATape, ListsEveryEntryWithTheRecordTheHostReads) {
  std::vector<LoadedPlugin::Listed> listed;
  std::vector<int> results;
  time_t now = time(nullptr);
  ASSERT_EQ(plugin_.List(tape_, &listed, &results), 0);
  ASSERT_EQ(listed.size(), 4u);
  EXPECT_EQ(results, (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(listed[0].name, kScreen);
  EXPECT_EQ(listed[1].name, "headerless1");
  EXPECT_EQ(listed[2].name, kNoData);
  EXPECT_EQ(listed[3].name, kTail);
  EXPECT_STREQ(listed[0].record.archiveName, tape_.c_str());
  EXPECT_EQ(listed[0].record.packedSize, 6912);
  EXPECT_EQ(listed[0].record.unpackedSize, 6912);
  EXPECT_EQ(listed[1].record.packedSize, 300);
#ifdef _WIN32
  // Windows hosts get exactly the prepared record: no attributes, a DOS local time.
  EXPECT_EQ(listed[0].record.fileAttributes, 0);
  EXPECT_NE(listed[0].record.fileTime, 0);
  EXPECT_EQ(listed[2].record.fileTime, 0);
  (void)now;
#else
  // Linux hosts read a Unix file mode and Unix seconds.
  EXPECT_EQ(listed[0].record.fileAttributes, 0100644);
  EXPECT_LE(std::abs(static_cast<long>(listed[0].record.fileTime - now)), 4L);
#endif
}

TEST_F(TapePluginWithATape, ExtractsEveryEntryUnderItsListedName) {
  std::string out = dir_ / "out";
  fs::create_directories(out);
  std::vector<LoadedPlugin::Listed> listed;
  std::vector<int> results;
  ASSERT_EQ(plugin_.List(tape_, &listed, &results, out), 0);
  EXPECT_EQ(results, (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(ReadWholeFile(out + kSep + kScreen), screen_);
  EXPECT_EQ(ReadWholeFile(out + kSep + "headerless1"), code_);
  EXPECT_EQ(ReadWholeFile(out + kSep + kNoData), std::vector<uint8_t>{});
  EXPECT_EQ(ReadWholeFile(out + kSep + kTail), std::vector<uint8_t>{1});
}

TEST_F(TapePluginWithATape, AppendsTheHostsFilesAtTheEndWithoutMovingThem) {
  EXPECT_EQ(Append(kPackMoveFiles), 0);
  EXPECT_TRUE(fs::exists(src_ + kSep + "headerless9"));  // moving is not done
  EXPECT_TRUE(fs::exists(src_ + kSep + "sub" + kSep + kMore));
  EXPECT_EQ(plugin_.Names(tape_),
            (std::vector<std::string>{kScreen, "headerless1", kNoData, kTail, kMore, "headerless2"}));
}

TEST_F(TapePluginWithATape, DeletesTheNamedEntriesAndKeepsTheRestInOrder) {
  ASSERT_EQ(Append(), 0);
  std::string doomed = JoinedNames({"headerless1", kMore});
  std::vector<char> deleteList(doomed.begin(), doomed.end());
  EXPECT_EQ(plugin_.deleteFiles(Chars(tape_).data(), deleteList.data()), 0);
  EXPECT_EQ(ReadWholeFile(tape_), TapeBuilder()
                                       .File(3, "screen", screen_, 16384, 32768)
                                       .Header(0, "nodata", 0)
                                       .File(3, "tail", {1})
                                       .Data(raw_)
                                       .bytes());
}

TEST_F(TapePluginWithATape, PackingNothingCreatesAnEmptyTape) {
  std::string fresh = dir_ / "new.tap";
  char empty[2] = {0, 0};
  EXPECT_EQ(plugin_.packFiles(Chars(fresh).data(), nullptr, Chars(src_ + kSep).data(), empty, 0), 0);
  EXPECT_EQ(fs::file_size(fresh), 0u);
  EXPECT_TRUE(plugin_.Names(fresh).empty());
}

TEST_F(TapePlugin, HeaderRecordIsWrittenOnlyAsFarAsTheHostOwnsIt) {
  std::string tape = dir_ / "t.tap";
  WriteWholeFile(tape, TapeBuilder().Data({1}).bytes());
  std::vector<char> name(tape.begin(), tape.end());
  name.push_back(0);
  OpenArchiveRecord open = {};
  open.archiveName = name.data();
  void* handle = plugin_.openArchive(&open);
  ASSERT_NE(handle, nullptr);
  std::vector<uint8_t> record(sizeof(HeaderRecord) + 16, 0xA5);
  EXPECT_EQ(plugin_.readHeader(handle, reinterpret_cast<HeaderRecord*>(record.data())), 0);
#if defined(_WIN32) && !defined(_WIN64)
  const size_t owned = 572;  // the whole record
#else
  // A Linux host's packed record keeps its comment buffer pointer right after the
  // file attributes (offset 556); nothing from there on is the plugin's to write.
  const size_t owned = 556;
#endif
  for (size_t i = owned; i < record.size(); ++i) ASSERT_EQ(record[i], 0xA5) << i;
  int32_t attributes;
  memcpy(&attributes, record.data() + owned - 4, 4);
#ifdef _WIN32
  EXPECT_EQ(attributes, 0);  // the file attributes were written
#else
  EXPECT_EQ(attributes, 0100644);
#endif
  EXPECT_EQ(plugin_.processFile(handle, kSkip, nullptr, nullptr), 0);
  EXPECT_EQ(plugin_.readHeader(handle, reinterpret_cast<HeaderRecord*>(record.data())), 10);
  EXPECT_EQ(plugin_.closeArchive(handle), 0);
}

TEST_F(TapePlugin, SampleTapesListAndTest) {
  fs::path samples = HostPath(std::string(OX_SAMPLES_DIR) + "/tap");
  if (!fs::is_directory(samples)) OX_SKIP_OR_FAIL("no sample tapes at " << samples.string());
  int count = 0;
  for (const auto& file : fs::directory_iterator(samples)) {
    SCOPED_TRACE(file.path().filename().string());
    std::vector<LoadedPlugin::Listed> listed;
    std::vector<int> results;
    ASSERT_EQ(plugin_.List(file.path().string(), &listed, &results), 0);
    // Every block of the file belongs to exactly one entry.
    uint64_t covered = 0;
    for (const auto& l : listed) {
      bool headerless = l.name.rfind("headerless", 0) == 0 && l.name.find('.') == std::string::npos;
      covered += (headerless ? 0 : 21) + (l.record.fileTime ? l.record.packedSize + 4 : 0);
    }
    EXPECT_EQ(covered, fs::file_size(file.path()));
    for (int r : results) EXPECT_EQ(r, 0);  // every block of these tapes has a right checksum
    ++count;
  }
  EXPECT_GE(count, 20);
}

TEST_F(TapePlugin, BrokenSampleTapesFailWithTheirDamage) {
  fs::path samples = HostPath(std::string(OX_SAMPLES_DIR) + "/broken");
  if (!fs::is_directory(samples)) OX_SKIP_OR_FAIL("no broken sample tapes at " << samples.string());
  struct Case {
    const char* file;
    int result;
  } cases[] = {
      {"genie128_kio.tap", 13},                             // a header block with a wrong checksum
      {"libspectrum_invalid-warajevo-blockoffset.tap", 12},  // a block of length 0
      {"sjasmplus_c_structures.tap", 12},                    // a block runs past the end
      {"sjasmplus_sjio_coverage4.tap", 12},                  // text: a block runs past the end
      {"zesarux_test_autoconfig_empty.tap", 0},              // 0 bytes: an empty tape
  };
  std::string src = dir_ / "src";
  fs::create_directories(src);
  WriteWholeFile(src + kSep + "f.bin", {1});
  std::vector<char> srcPath(src.begin(), src.end());
  srcPath.push_back(0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    std::string copy = dir_ / c.file;
    fs::copy_file(samples / c.file, copy, fs::copy_options::overwrite_existing);
    fs::permissions(copy, fs::perms::owner_write, fs::perm_options::add);
    std::vector<uint8_t> before = ReadWholeFile(copy);
    std::vector<LoadedPlugin::Listed> listed;
    std::vector<int> results;
    EXPECT_EQ(plugin_.List(copy, &listed, &results), c.result);
    std::vector<char> name(copy.begin(), copy.end());
    name.push_back(0);
    std::string doomed = JoinedNames({"headerless1"});
    std::vector<char> deleteList(doomed.begin(), doomed.end());
    int deleted = -1;
    std::string boxes = ShownBoxes([&] { deleted = plugin_.deleteFiles(name.data(), deleteList.data()); });
    EXPECT_EQ(deleted, c.result ? c.result : 1);
    EXPECT_EQ(boxes, c.result ? "" : "Vorkel Error: Error 920\n");  // the empty tape has no such entry
    std::string add = JoinedNames({"f.bin"});
    std::vector<char> addList(add.begin(), add.end());
    EXPECT_EQ(plugin_.packFiles(name.data(), nullptr, srcPath.data(), addList.data(), 0), c.result);
    if (c.result) {
      EXPECT_EQ(ReadWholeFile(copy), before);  // a damaged tape is never changed
    }
  }
}

// Every real archival tape opens as the format's rules say, and its entries test and
// extract as listed. Where the peer converter makes a plain tape of the same file that
// opens, that tape lists and extracts the same.
TEST_F(TapePlugin, SampleArchivalTapes) {
  fs::path samples = HostPath(std::string(OX_SAMPLES_DIR) + "/tzx");
  if (!fs::is_directory(samples)) OX_SKIP_OR_FAIL("no sample archival tapes at " << samples.string());
  struct Case {
    const char* file;
    int open;
    size_t entries;
    int failing;       // entries whose standard blocks fail the checksum
    bool peer = true;  // the peer's plain tape, where it makes one that opens, lists alike
  } cases[] = {
      {"libspectrum_empty-drb.tzx", 0, 0, 0},
      {"libspectrum_invalid-custominfo.tzx", 12, 0, 0},    // the block runs past the end
      {"libspectrum_invalid-gdb.tzx", 0, 0, 0},
      {"libspectrum_invalid-hardwareinfo.tzx", 12, 0, 0},  // says more entries than it has
      {"libspectrum_invalid.tzx", 12, 0, 0},               // an unknown id without its length
      {"libspectrum_jump.tzx", 0, 0, 0},
      {"libspectrum_loop.tzx", 0, 0, 0},
      {"libspectrum_loopend.tzx", 0, 0, 0},
      {"libspectrum_no-pilot-gdb.tzx", 0, 0, 0},
      {"libspectrum_raw-data-block.tzx", 0, 0, 0},
      {"libspectrum_trailing-pause-block.tzx", 0, 0, 0},
      {"maxduino_AMS_Druid_1987.cdt", 0, 92, 0, false},  // another computer's blocks, which the peer splits
      {"maxduino_MSX_Starquake_1985.tsx", 0, 0, 0},
      {"maxduino_ZX81_NowotnikPuzzle.tzx", 0, 0, 0},
      {"nextterminal_test.tzx", 0, 2, 0},
      {"picozx_tzx-test-block-11.tzx", 0, 3, 0},
      {"powadcr_AdvancedBodyDisposalSimulator_2010.tzx", 0, 2, 0},
      {"powadcr_HollywoodPoker_flowcontrol.tzx", 0, 6, 0},  // headers in turbo blocks
      {"powadcr_KnightRider_1986_Ocean.tzx", 0, 14, 0},
      {"powadcr_Xevious_test1.tzx", 0, 1, 0},  // a header alone, in a turbo block
      {"powadcr_atlantis.tzx", 0, 3975, 0},
      {"powadcr_test_gdb_asym_v2.tzx", 0, 0, 0},
      {"powadcr_test_gdb_symmetric.tzx", 0, 0, 0},
      {"powadcr_wtss.tzx", 0, 19, 0},
      {"spectrumtranslate_test.tzx", 12, 0, 0},  // a custom info block with a 10-byte id
      {"zesarux_editionnamegame_bubblebobble.tzx", 0, 193, 0},
      {"zesarux_editionnamegame_carriercommand.tzx", 0, 9, 0},
      {"zesarux_editionnamegame_zorro.tzx", 0, 3, 0},
      {"zesarux_star.tzx", 0, 1, 0},
      {"zesaruxextras_CopiadorPrimi.tzx", 0, 3, 0},
      {"zesaruxextras_SpecDrum_Side2.tzx", 0, 48, 0},
      {"zesaruxextras_acevaders_jupiterace.tzx", 0, 4, 2},  // another computer's checksums
      {"zxpoly_basil.tzx", 0, 2, 0},
      {"zxpoly_clowns.tzx", 0, 2, 0},
      {"zxpoly_dvIII.tzx", 0, 0, 0},
      {"zxpoly_sII.tzx", 0, 4, 0},
      {"zxpoly_xevious.tzx", 0, 3, 0},
  };
  size_t files = 0;
  for ([[maybe_unused]] const auto& f : fs::directory_iterator(samples)) ++files;
  EXPECT_EQ(files, std::size(cases));  // every sample has its case
  [[maybe_unused]] int compared = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string out = dir_ / (std::string(c.file) + ".out");
    fs::create_directories(out);
    std::vector<LoadedPlugin::Listed> listed;
    std::vector<int> results;
    ASSERT_EQ(plugin_.List((samples / c.file).string(), &listed, &results, out), c.open);
    EXPECT_EQ(listed.size(), c.entries);
    EXPECT_EQ(std::count(results.begin(), results.end(), 13), c.failing);
    EXPECT_EQ(std::count(results.begin(), results.end(), 0), static_cast<long>(c.entries) - c.failing);
    for (size_t i = 0; i < listed.size() && i < results.size(); ++i) {
      if (results[i] == 0) {
        EXPECT_EQ(fs::file_size(out + kSep + listed[i].name), listed[i].record.unpackedSize);
      }
    }
#ifndef _WIN32
    if (c.open != 0 || !c.peer || system("command -v tapeconv >/dev/null") != 0) continue;
    const std::string tap = dir_ / (std::string(c.file) + ".tap");
    const std::string convert = "tapeconv '" + (samples / c.file).string() + "' '" + tap + "' >/dev/null 2>&1";
    std::vector<LoadedPlugin::Listed> peer;
    std::vector<int> peerResults;
    if (system(convert.c_str()) != 0 || plugin_.List(tap, &peer, &peerResults) != 0) continue;
    ASSERT_EQ(peer.size(), listed.size());
    for (size_t i = 0; i < peer.size(); ++i) {
      EXPECT_EQ(peer[i].name, listed[i].name);
      EXPECT_EQ(peer[i].record.unpackedSize, listed[i].record.unpackedSize);
    }
    ++compared;
#endif
  }
#ifndef _WIN32
  if (system("command -v tapeconv >/dev/null") != 0) OX_SKIP_OR_FAIL("no tapeconv to compare with (package fuse-emulator-utils; scripts/install-deps.sh installs it)");
  EXPECT_GE(compared, 20);
#endif
}

TEST_F(TapePlugin, ModulePathOf250CharactersLoads) {
  std::string base = dir_ / "";
  size_t fill = 250 - base.size() - 1 - strlen(kPluginFile);
  LoadedPlugin deep(base + std::string(fill, 'd') + kSep + kPluginFile);
  ASSERT_EQ(deep.path.size(), 250u);
  ASSERT_TRUE(deep.complete());
  EXPECT_EQ(deep.getPackerCaps(), 223);
}

#ifndef _WIN32
// Windows cannot load a module from a path that long at all; a POSIX loader can, and the
// plugin then refuses its work as it would refuse the load.
TEST_F(TapePlugin, ModulePathOverTheLongestPathIsRefused) {
  std::string folder = oxtest::DeepFolder(dir_.path(), 1024 - 1 - strlen(kPluginFile));
  LoadedPlugin deep(folder + kSep + kPluginFile);
  ASSERT_EQ(deep.path.size(), 1024u);
  ASSERT_TRUE(deep.complete());
  std::string tape = dir_ / "t.tap";
  WriteWholeFile(tape, TapeBuilder().Data({1}).bytes());
  std::vector<char> name(tape.begin(), tape.end());
  name.push_back(0);
  OpenArchiveRecord open = {};
  open.archiveName = name.data();
  EXPECT_EQ(deep.openArchive(&open), nullptr);
  EXPECT_EQ(open.openResult, 15);
  EXPECT_EQ(deep.getPackerCaps(), 0);
}

// The POSIX dialog is a virtual one that a script drives.
TEST_F(TapePlugin, OptionsDialogSavesAndAppliesAtOnce) {
  std::string tape = dir_ / "t.tap";
  WriteWholeFile(tape, TapeBuilder().File(3, "screen", Pattern(6912), 16384, 32768).bytes());
  {
    ScopedEnv script("OXWEN_DIALOG_SCRIPT", "102:check=1008=1,text=1020= attr,click=102");
    plugin_.configurePacker(nullptr, nullptr);
  }
  const std::string decimal = "screen.3  06912 16384 32768 00000 255 attr001";
  EXPECT_EQ(plugin_.Names(tape), std::vector<std::string>{decimal});
  std::string config = dir_ / "plugin" + kSep + "Oxwen.cfg";
  ASSERT_TRUE(fs::exists(config));
  // Another copy loaded beside the file reads it when it starts.
  LoadedPlugin second(dir_ / "plugin" + kSep + "Second.wcx");
  ASSERT_TRUE(second.complete());
  EXPECT_EQ(second.Names(tape), std::vector<std::string>{decimal});
  // Cancel (the unscripted answer) changes nothing.
  ScopedEnv unscripted("OXWEN_DIALOG_SCRIPT", nullptr);
  plugin_.configurePacker(nullptr, nullptr);
  EXPECT_EQ(plugin_.Names(tape), std::vector<std::string>{decimal});
}
#endif

#ifdef _WIN32
#include <windows.h>

#include "dialog_template.h"

TEST_F(TapePlugin, OptionsDialogResourceIsLaidOutAsDesigned) {
  DialogTemplate t;
  ASSERT_TRUE(ReadDialogTemplate(plugin_.module, 102, &t));
  EXPECT_EQ(t.style & (WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT),
            static_cast<uint32_t>(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT));
  EXPECT_EQ(t.style & DS_CENTERMOUSE, 0u);  // not placed at the mouse pointer
  EXPECT_EQ(t.cx, 352);
  EXPECT_EQ(t.cy, 217);
  EXPECT_EQ(t.caption, "Nalmet options");
  EXPECT_EQ(t.points, 8);
  EXPECT_EQ(t.font, "MS Shell Dlg");
  const std::vector<DialogControl>& controls = t.controls;
  const std::string button = "#128", edit = "#129", label = "#130";
  const DialogControl expected[] = {
      {102, button, "Save && Apply", 110, 189, 60, 14, 0},
      {2, button, "Cancel", 198, 189, 50, 14, 0},
      {-1, button, "", 7, 2, 338, 67, 0},
      {101, label, "about", 14, 10, 323, 55, 0},
      {-1, button, "File naming", 14, 73, 324, 63, 0},
      {1008, button, "Parameters in decimal", 25, 87, 89, 10, 0},
      {1010, button, "Variable gap size", 25, 104, 72, 10, 0},
      {1015, edit, "", 181, 84, 40, 14, 0},
      {1016, edit, "", 181, 100, 40, 14, 0},
      {1017, edit, "", 181, 116, 40, 14, 0},
      {1018, edit, "", 291, 84, 40, 14, 0},
      {1019, edit, "", 291, 100, 40, 14, 0},
      {1020, edit, "", 291, 116, 40, 14, 0},
      {1004, edit, "", 101, 142, 237, 14, 0},
      {-1, label, "LENGTH", 128, 86, 45, 8, 0},
      {-1, label, "PARAM1", 128, 101, 45, 8, 0},
      {-1, label, "PARAM2", 128, 116, 45, 8, 0},
      {-1, label, "Body Addr", 241, 86, 43, 8, 0},
      {-1, label, "Body Flags", 241, 102, 43, 8, 0},
      {-1, label, "Attributes", 241, 117, 43, 8, 0},
      {-1, label, "Config file path:", 14, 144, 82, 8, 0},
      {1011, label, "", 14, 164, 324, 18, 0},
      {-1, button, "", 7, 2, 338, 208, 0},
  };
  ASSERT_EQ(controls.size(), std::size(expected));
  for (size_t i = 0; i < controls.size(); ++i) {
    const DialogControl& c = controls[i];
    const DialogControl& e = expected[i];
    SCOPED_TRACE(testing::Message() << "control " << i << " (" << e.id << " " << e.text << ")");
    EXPECT_EQ(c.id, e.id);
    EXPECT_EQ(c.kind, e.kind);
    EXPECT_EQ(c.text, e.text);
    EXPECT_EQ((std::vector<int>{c.x, c.y, c.cx, c.cy}), (std::vector<int>{e.x, e.y, e.cx, e.cy}));
    bool tabStop = (c.style & WS_TABSTOP) != 0;
    bool wantsTab = e.id == 102 || e.id == 2 || e.id == 1008 || e.id == 1010 || c.kind == edit;
    EXPECT_EQ(tabStop, wantsTab);
    uint32_t type = c.style & 0xF;
    if (c.kind == edit) {
      EXPECT_NE(c.style & WS_BORDER, 0u);
    } else if (e.id == 1008 || e.id == 1010) {
      EXPECT_EQ(type, static_cast<uint32_t>(BS_AUTOCHECKBOX));
    } else if (c.kind == button && e.id == -1) {
      EXPECT_EQ(type, static_cast<uint32_t>(BS_GROUPBOX));
    }
  }
  EXPECT_NE(controls[3].style & SS_SUNKEN, 0u);
  EXPECT_EQ(controls[3].style & 0xF, static_cast<uint32_t>(SS_CENTER));
  EXPECT_EQ(controls[21].style & 0xF, static_cast<uint32_t>(SS_CENTER));
  EXPECT_NE(controls[7].style & ES_AUTOHSCROLL, 0u);
  EXPECT_EQ(controls[8].style & ES_AUTOHSCROLL, 0u);
  EXPECT_EQ(controls[13].style & (ES_AUTOHSCROLL | ES_READONLY), static_cast<uint32_t>(ES_AUTOHSCROLL | ES_READONLY));
}
#endif

#ifdef _WIN32
// The real dialog from the resource, driven as a user would: a second thread finds the
// window, reads its controls and clicks, while ConfigurePacker runs modally.
TEST_F(TapePlugin, OptionsDialogRunsFromItsResource) {
  std::string tape = dir_ / "t.tap";
  WriteWholeFile(tape, TapeBuilder().File(3, "screen", Pattern(6912), 16384, 32768).bytes());
  struct Seen {
    bool found = false;
    std::string about, path, prefix, hintBefore, hintAfter;
    bool decimal = true;
  } seen;
  std::thread user([&] {
    auto dialog = static_cast<HWND>(WaitForDialog("Nalmet options"));
    if (!dialog) return;
    seen.found = true;
    char text[512];
    auto read = [&](int id) {
      GetDlgItemTextA(dialog, id, text, sizeof text);
      return std::string(text);
    };
    seen.about = read(101);
    seen.path = read(1004);
    seen.prefix = read(1015);
    seen.hintBefore = read(1011);
    seen.decimal = IsDlgButtonChecked(dialog, 1008) == BST_CHECKED;
    SendMessageA(GetDlgItem(dialog, 1008), BM_CLICK, 0, 0);
    seen.hintAfter = read(1011);
    SendMessageA(GetDlgItem(dialog, 102), BM_CLICK, 0, 0);
  });
  plugin_.configurePacker(nullptr, nullptr);
  user.join();
  ASSERT_TRUE(seen.found);
  EXPECT_EQ(seen.about, "\nNalmet 0.24 (03-Mar-2010)");
  EXPECT_EQ(seen.path, dir_ / "plugin" + kSep + "Oxwen.cfg");
  EXPECT_EQ(seen.prefix, " ");
  EXPECT_FALSE(seen.decimal);
  EXPECT_EQ(seen.hintBefore, "");
  EXPECT_EQ(seen.hintAfter,
            "It is recommended to restart all instances of Total Commander to fully apply new Vorkel and Nalmet "
            "settings!");
  EXPECT_EQ(plugin_.Names(tape), std::vector<std::string>{"screen.3  06912 16384 32768 00000 255 001"});
  EXPECT_TRUE(fs::exists(dir_ / "plugin" + kSep + "Oxwen.cfg"));
}
#endif
