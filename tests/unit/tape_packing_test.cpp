/*
 * Tests PackTapeFiles, which appends the files named in a host list to a tape image. The
 * TapePacking fixture gives each test a tape path and a source folder inside a TempDir, and Pack
 * hands the list, made of zero-terminated names followed by an empty one, to the packer with the
 * module's naming. The tests show the existing tape is checked whole before anything is written,
 * that headers are rebuilt from the names the plugin lists, that headerless names get a data block
 * only, and that files over the size limit are refused. What is listed and extracted packs back to
 * the same bytes, and a failed append, whether from a naming conflict, an allocation or a file
 * operation, leaves the tape as it was.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <cstring>
#include <set>

#include "common/exports/export_layer.h"
#include "common/base/alloc.h"
#include "image_builder.h"
#include "platform/file.h"
#include "scoped_current_dir.h"
#include "scoped_faults.h"
#include "scoped_value.h"
#include "tape/read/entry_name.h"
#include "tape/read/tape_image.h"
#include "tape/plugin/tape_module.h"
#include "tape/write/tape_packing.h"
#include "tape/read/tape_reading.h"
#include "tape_builder.h"
#include "tape_support.h"
#include "temp_dir.h"

using namespace oxtest;

namespace {

class TapePacking : public testing::Test {
 protected:
  // Both paths lie inside dir_; the source folder is created at once so Source can write into it.
  TapePacking() : tape_(dir_ / "t.tap"), source_(dir_ / "src") {
    std::filesystem::create_directories(source_);
  }

  void Source(const std::string& name, const std::vector<uint8_t>& bytes) { WriteWholeFile(source_ + "/" + name, bytes); }

  // subPath and flags default to none; the test with the move flag shows they change nothing.
  ox::Status Pack(const std::string& list, const char* subPath = nullptr, int32_t flags = 0) {
    return ox::tape::PackTapeFiles(tape_.c_str(), subPath, source_.c_str(), list.data(), flags, ox::tape::Module().naming);
  }
  // Maps the status to the host's integer result, where 0 means success.
  int32_t PackResult(const std::string& list) { return ox::ToHostResult(Pack(list)); }

  TempDir dir_;
  ScopedCurrentDir cwd_;  // left before dir_ goes
  std::string tape_, source_;
};

// A name in the listed form; packing it rebuilds a type 3 header with length 0x1B00 = 6912 and
// parameters 0x4000 = 16384 and 0x8000 = 32768, as the expected tape of the header test shows.
const std::string kScreenName = "screen.3  1B00 4000 8000 0000 FF 01";

}  // namespace

TEST_F(TapePacking, EmptyListCreatesAnEmptyTape) {
  EXPECT_EQ(PackResult(JoinedNames({})), 0);
  ASSERT_TRUE(std::filesystem::exists(tape_));
  EXPECT_EQ(std::filesystem::file_size(tape_), 0u);
  EXPECT_EQ(ListTape(tape_).openResult, 0);
}

// An append that leaves a tape the plugin cannot list under the current naming fails
// with the listing's own message, and the tape is cut back.
TEST_F(TapePacking, AppendThatWouldNotListIsUndone) {
  ox::tape::TapeModule& module = ox::tape::Module();
  // Keeps the module's naming so it can be restored, at the latest when the test ends.
  oxtest::ScopedValue<ox::NamingMode> saved(module.naming);
  // Each prefix is set to 19 characters, which lengthens every listed name.
  for (auto& prefix : module.naming.FieldPrefix) strcpy(prefix, "0123456789abcdefghi");
  // Many names before the one that comes again: the appended name is counted against all.
  TapeBuilder many;
  for (int i = 0; i < 40; ++i) many.File(3, "f" + std::to_string(i), {1});
  std::vector<uint8_t> original = many.File(3, "abc", {1}).File(3, "last", {1}).bytes();
  WriteWholeFile(tape_, original);
  ASSERT_EQ(ListTape(tape_).openResult, 0);
  // Entry 40 is "abc", since "f0" to "f39" take entries 0 to 39.
  std::string listed = ListTape(tape_).entries[40].name;
  // A source file named exactly as a listed entry, so the appended entry repeats an existing name.
  Source(listed, {2});
  ox::Status status = ox::Success();
  std::string boxes = ShownBoxes([&] { status = Pack(JoinedNames({listed})); });
  EXPECT_STREQ(status.message(), "022");
  EXPECT_EQ(status.shown(), 1);
  // The blocks written for the append are cut away, leaving the tape's bytes as before.
  EXPECT_EQ(ReadWholeFile(tape_), original);
  saved.Restore();
  // The same file under the usual naming lists as "[2]": the append stands.
  EXPECT_EQ(PackResult(JoinedNames({listed})), 0);
  // The 42 original entries plus the appended one.
  EXPECT_EQ(ListTape(tape_).entries.size(), 43u);
}

// The check before an append keeps few entries: an early name with no room for a suffix
// must still be found after many names that have room.
TEST_F(TapePacking, EarlyNameWithoutRoomForASuffixIsFoundAfterManyOthers) {
  ox::tape::TapeModule& module = ox::tape::Module();
  oxtest::ScopedValue<ox::NamingMode> saved(module.naming);
  const std::string escaped(10, '\x80');  // each byte listed as three characters
  // The shortest prefixes under which the escaped name is too long for a suffix.
  WriteWholeFile(tape_, TapeBuilder().File(3, escaped, {1}).File(3, "a", {1}).bytes());
  // Lengthens all prefixes by one 'p' at a time until entry 0's listed name plus 12 exceeds
  // kMaxNameLength; the assertion ends the loop before a prefix outgrows its field.
  for (std::string prefix;; prefix += 'p') {
    ASSERT_LT(prefix.size(), ox::kFieldPrefixSize);
    for (auto& p : module.naming.FieldPrefix) strcpy(p, prefix.c_str());
    if (ListTape(tape_).entries[0].name.size() + 12 > ox::kMaxNameLength) break;
  }
  ASSERT_GT(ListTape(tape_).entries[0].name.size() + 12, ox::kMaxNameLength);
  // The short name "a" still has room, so only the escaped name lacks it under these prefixes.
  ASSERT_LE(ListTape(tape_).entries[1].name.size() + 12, ox::kMaxNameLength);

  TapeBuilder many;
  many.File(3, escaped, {1});
  // Many names with room after the early one: the check must still find the early name at the far
  // end of the run.
  for (int i = 0; i < 3000; ++i) many.File(3, "f" + std::to_string(i), {1});
  const std::vector<uint8_t> original = many.bytes();
  WriteWholeFile(tape_, original);
  const std::string early = ListTape(tape_).entries[0].name;
  Source(early, {2});
  ox::Status status = ox::Success();
  ShownBoxes([&] { status = Pack(JoinedNames({early})); });
  EXPECT_EQ(status.shown(), 1);
  EXPECT_EQ(ReadWholeFile(tape_), original);
  // A name with room takes a suffix: that append stands.
  const std::string f7 = ListTape(tape_).entries[8].name;
  Source(f7, {2});
  EXPECT_EQ(PackResult(JoinedNames({f7})), 0);
  // The 3001 original entries plus the appended one.
  EXPECT_EQ(ListTape(tape_).entries.size(), 3002u);
}

TEST_F(TapePacking, ExistingTapeIsTestedWholeBeforeAnythingIsWritten) {
  Source("f.bin", {1, 2, 3});
  struct Case {
    const char* what;
    std::vector<uint8_t> tape;
    int32_t result;
  } cases[] = {
      {"sound", TapeBuilder().File(3, "a", {1}).bytes(), 0},
      {"data with a bad checksum", TapeBuilder().File(3, "a", {1}).BreakSum().File(3, "b", {2}).bytes(), 13},
      {"stray bytes", TapeBuilder().File(3, "a", {1}).Raw({1}).bytes(), 12},
      {"a bad checksum, then stray bytes: the listing fails first",
       TapeBuilder().File(3, "a", {1}).BreakSum().File(3, "b", {2}).Raw({1}).bytes(), 12},
      {"header with a bad checksum", TapeBuilder().Header(3, "a", 1).BreakSum().Data({1}).bytes(), 13},
  };
  // Each case runs with one file and with an empty list; a damaged tape fails both ways and is
  // left untouched, and a sound tape grows only when a file is given.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (bool withFile : {false, true}) {
      WriteWholeFile(tape_, c.tape);
      EXPECT_EQ(PackResult(withFile ? JoinedNames({"f.bin"}) : JoinedNames({})), c.result);
      if (c.result != 0 || !withFile) {
        EXPECT_EQ(ReadWholeFile(tape_), c.tape);
      }
    }
  }
}

TEST_F(TapePacking, HeadersAreRebuiltFromNames) {
  std::vector<uint8_t> screen = Pattern(6912), notes = Pattern(5, 2), odd = Pattern(4, 3);
  Source(kScreenName, screen);
  Source("readme.txt", notes);
  // "#2F" turns back into '/', the name's numbers 1, 2 and 3 rebuild the header, and the "[2]"
  // ending adds nothing to it.
  Source("a#2Fb.0  0001 0002 0003 0000 FF 01[2]", odd);
  Source("empty.bin", {});
  EXPECT_EQ(PackResult(JoinedNames({kScreenName, "readme.txt", "a#2Fb.0  0001 0002 0003 0000 FF 01[2]", "empty.bin"})), 0);
  std::vector<uint8_t> expected = TapeBuilder()
                                      .File(3, "screen", screen, 16384, 32768)
                                      .File(3, "readme.txt", notes)  // no encoded shape: type 3, the file's size
                                      .Header(0, "a/b", 1, 2, 3)     // the name's numbers, not the file's size
                                      .Data(odd)
                                      .File(3, "empty.bin", {})
                                      .bytes();
  EXPECT_EQ(ReadWholeFile(tape_), expected);
  // A 0-byte file: a data block of length 2, flag 255, checksum 255.
  EXPECT_EQ(std::vector<uint8_t>(expected.end() - 4, expected.end()), (std::vector<uint8_t>{2, 0, 255, 255}));
}

TEST_F(TapePacking, FilesNamedLikeHeaderlessEntriesGetADataBlockOnly) {
  // The tape already holds one headerless entry, so the new one is listed second.
  std::vector<uint8_t> old = TapeBuilder().Data({9}).bytes();
  WriteWholeFile(tape_, old);
  Source("headerless3", {1, 2});
  Source("headerless07", {3});
  EXPECT_EQ(PackResult(JoinedNames({"headerless3", "headerless07"})), 0);
  // "headerless3" gets a data block only, while "headerless07" does not count as headerless and
  // gets a header named "headerless0".
  std::vector<uint8_t> expected = TapeBuilder().Data({9}).Data({1, 2}).File(3, "headerless0", {3}).bytes();
  EXPECT_EQ(ReadWholeFile(tape_), expected);
  // Listed by its position among the headerless entries, not by the number it came with.
  EXPECT_EQ(ListTape(tape_).names()[1], "headerless2");
}

// The cases show the rule: the lower-case word must start the name and be followed by something; a
// bare word, a leading zero, "headerless0" and ten digits after it do not count.
TEST(TapeHeaderlessName, Rule) {
  struct Case {
    const char* name;
    bool headerless;
  } cases[] = {
      {"headerless7", true},        {"headerless12.bin", true}, {"headerlessx", true},
      {"headerless123456789", true}, {"headerless07", false},    {"headerless1234567890", false},
      {"headerless", false},         {"Headerless7", false},     {"xheaderless7", false},
      {"headerless0", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ox::tape::IsHeaderlessName(c.name, static_cast<uint32_t>(strlen(c.name))), c.headerless) << c.name;
}

TEST_F(TapePacking, DirectoriesAreSkippedAndPartsDecodedByTheLastName) {
  std::filesystem::create_directories(source_ + "/sub");
  std::vector<uint8_t> screen = Pattern(6912);
  WriteWholeFile(source_ + "/sub/" + kScreenName, screen);
  // The "sub\" entry is a folder and adds nothing; the file below it is decoded by its last name
  // part, so the header reads "screen".
  EXPECT_EQ(PackResult(JoinedNames({"sub\\", "sub\\" + kScreenName})), 0);
  EXPECT_EQ(ReadWholeFile(tape_), TapeBuilder().File(3, "screen", screen, 16384, 32768).bytes());
}

TEST_F(TapePacking, SubPathAndMoveFlagChangeNothing) {
  WriteWholeFile(tape_, TapeBuilder().File(3, "a", {1}).bytes());
  Source("b.bin", {2});
  // Neither a sub-path inside the tape nor the move or save-paths flags change the result.
  EXPECT_EQ(ox::ToHostResult(Pack(JoinedNames({"b.bin"}), "somewhere\\deep", ox::host::kPackMoveFiles | ox::host::kPackSavePaths)), 0);
  EXPECT_EQ(ReadWholeFile(tape_), TapeBuilder().File(3, "a", {1}).File(3, "b.bin", {2}).bytes());
  // Moving is not done: the source file stays.
  EXPECT_TRUE(std::filesystem::exists(source_ + "/b.bin"));
}

TEST_F(TapePacking, SizeLimitAndMissingSources) {
  std::vector<uint8_t> old = TapeBuilder().File(3, "a", {1}).bytes();
  Source("max.bin", Pattern(65533));
  Source("over.bin", Pattern(65534));
  WriteWholeFile(tape_, old);
  ox::Status status = Pack(JoinedNames({"max.bin", "over.bin"}));
  // One file over 65533 bytes fails the whole list.
  EXPECT_EQ(ox::ToHostResult(status), 1);
  EXPECT_STREQ(status.message(), "Files can not exceed 65533 bytes in size");
  EXPECT_EQ(status.shown(), 1);
  EXPECT_EQ(ReadWholeFile(tape_), old);  // the first file went again
  // A missing source also fails the list, with no block of the readable file left behind.
  EXPECT_EQ(PackResult(JoinedNames({"max.bin", "missing.bin"})), 15);
  EXPECT_EQ(ReadWholeFile(tape_), old);
  EXPECT_EQ(PackResult(JoinedNames({"max.bin"})), 0);
  std::vector<uint8_t> grown = ReadWholeFile(tape_);
  // A 21-byte header, then a data block of 2 length bytes and 65535 bytes: a flag byte, the 65533
  // data bytes and a checksum.
  ASSERT_EQ(grown.size(), old.size() + 21 + 65537);
  EXPECT_EQ(grown[old.size() + 21], 0xFF);  // block length 65,535
  EXPECT_EQ(grown[old.size() + 22], 0xFF);
  TapeListing listing = ListTape(tape_);
  EXPECT_EQ(listing.entries.back().packedSize, 65533);
}

// Extracts every entry under its listed name into the source folder, packs those names in the same
// order into a new tape and expects the original bytes back.
TEST_F(TapePacking, WhatIsListedComesBackAsTheSameBlocks) {
  std::vector<uint8_t> original = TapeBuilder()
                                      .File(0, "loader", Pattern(40), 10, 40)
                                      .File(3, "screen", Pattern(6912, 2), 16384, 32768)
                                      .File(3, "screen", Pattern(6912, 3), 16384, 32768)  // listed with "[2]"
                                      .Data(Pattern(99, 4))
                                      .File(3, std::string("\x7Fx\x80\xFF/?:*", 8), Pattern(3, 5), 5, 6)
                                      .File(255, "", Pattern(2, 6))
                                      .bytes();
  WriteWholeFile(tape_, original);
  std::string list;
  {
    // The image is opened from a mutable zero-terminated copy of the path.
    std::vector<char> name(tape_.begin(), tape_.end());
    name.push_back(0);
    ox::tape::TapeImage* image = nullptr;
    ASSERT_TRUE(ox::tape::OpenTapeImage(name.data(), ox::tape::kReadAccess, ox::tape::Module().naming, &image).ok());
    ASSERT_NE(image, nullptr);
    // The loop ends when no record is current; it relies on each extraction moving the image to
    // the next entry.
    while (const ox::host::HeaderRecord* r = ox::tape::CurrentTapeRecord(image)) {
      list += std::string(r->fileName) + '\0';
      std::string target = source_ + "/" + r->fileName;
      ASSERT_EQ(ox::FinishExport(ox::tape::ProcessTapeEntry(image, ox::host::kExtract, nullptr, target.c_str())), 0) << r->fileName;
    }
    ox::FinishExport(ox::tape::CloseTapeImage(image));
  }
  // The empty name that ends the host list.
  list += '\0';
  // A new tape, so the packed result can be compared with the original.
  tape_ = dir_ / "copy.tap";
  EXPECT_EQ(PackResult(list), 0);
  EXPECT_EQ(ReadWholeFile(tape_), original);
}

// A failed append leaves the tape as it was, whichever allocation or file operation fails:
// the blocks already written are cut away again.
class TapePackingFailures : public TapePacking {
 protected:
  // Packs the list once into a copy of the original to learn the tape a successful append makes;
  // each test starts again from original_.
  TapePackingFailures() {
    original_ = TapeBuilder().File(0, "loader", Pattern(40), 10, 40).Data({5, 6}).bytes();
    Source(kScreenName, Pattern(6912));
    Source("headerless5", Pattern(100, 2));
    Source("notes.txt", Pattern(50, 3));
    list_ = JoinedNames({kScreenName, "headerless5", "notes.txt"});
    WriteWholeFile(tape_, original_);
    EXPECT_EQ(PackResult(list_), 0);
    complete_ = ReadWholeFile(tape_);
    EXPECT_GT(complete_.size(), original_.size());
  }

  std::vector<uint8_t> original_, complete_;
  std::string list_;
};

TEST_F(TapePackingFailures, EveryAllocation) {
  WriteWholeFile(tape_, original_);
  // Counts the allocations of one full pack so that each of them can be made to fail in turn.
  uint64_t before = ox::AllocationCount();
  ASSERT_EQ(PackResult(list_), 0);
  uint64_t used = ox::AllocationCount() - before;
  ASSERT_GE(used, 4u);  // the test's image, list and entries, the data buffers
  for (uint64_t n = 1; n <= used; ++n) {
    SCOPED_TRACE(n);
    WriteWholeFile(tape_, original_);
    oxtest::ScopedAllocationFailure failing(n);
    // Every failing allocation ends the pack with 11 and leaves the tape as it was.
    EXPECT_EQ(PackResult(list_), 11);
    // Disarmed before the tape is read back, so the test's own read cannot fail.
    failing.Disarm();
    EXPECT_EQ(ReadWholeFile(tape_), original_);
  }
}

TEST_F(TapePackingFailures, EveryFileOperation) {
  WriteWholeFile(tape_, original_);
  uint64_t before = plat::FileOperationCount();
  ASSERT_EQ(PackResult(list_), 0);
  uint64_t used = plat::FileOperationCount() - before;
  // Each file operation of one full pack is made to fail outright and, separately, to come up
  // short.
  for (plat::FileFault kind : {plat::FileFault::kFail, plat::FileFault::kShort}) {
    std::set<int32_t> seen;
    for (uint64_t n = 1; n <= used; ++n) {
      SCOPED_TRACE(testing::Message() << "operation " << n << (kind == plat::FileFault::kShort ? " short" : ""));
      WriteWholeFile(tape_, original_);
      oxtest::ScopedFileFault failing(n, kind);
      int32_t result = PackResult(list_);
      failing.Disarm();
      seen.insert(result);
      const std::vector<uint8_t> after = ReadWholeFile(tape_);
      if (result == 0) {
        // Only a failed release (a close) is no failure of the append.
        EXPECT_EQ(after, complete_);
      } else {
        EXPECT_TRUE(result == 15 || result == 18 || result == 19) << result;
        // The new tape is in place only when flushing its folder failed after it took the
        // old one's place (reported as a write error).
        if (after != original_) {
          EXPECT_EQ(after, complete_);
          EXPECT_EQ(result, 19);
        }
      }
    }
    // Over all the failure points each of the four results occurs at least once.
    EXPECT_EQ(seen, (std::set<int32_t>{0, 15, 18, 19}));
  }
}

TEST_F(TapePackingFailures, SecondOfThreeUnreadable) {
  WriteWholeFile(tape_, original_);
  // The second of the three sources is gone, so the blocks already written for the first must be
  // cut away again.
  std::filesystem::remove(source_ + "/headerless5");
  EXPECT_EQ(PackResult(list_), 15);
  EXPECT_EQ(ReadWholeFile(tape_), original_);
}
