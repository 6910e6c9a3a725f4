// Appending to and deleting from archival tapes: new blocks go at the end in the format,
// deleting removes only the entries' own blocks and keeps every other block byte for
// byte, renumbering the blocks that count blocks; what would change the kept entries
// is refused with the tape unchanged. Also the lone header kept by a delete, for both formats.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/exports/export_layer.h"
#include "image_builder.h"
#include "scoped_current_dir.h"
#include "tape/plugin/tape_module.h"
#include "tape/write/tape_deleting.h"
#include "tape/write/tape_packing.h"
#include "tape_builder.h"
#include "tape_support.h"
#include "temp_dir.h"
#include "tzx_builder.h"

using namespace oxtest;

namespace {

class TzxWriting : public testing::Test {
 protected:
  // source_ is built from dir_, which works only because dir_ is declared before source_ and so is
  // constructed first.
  TzxWriting() : source_(dir_ / "src") {
    std::filesystem::create_directories(source_);
    // The first file's name carries header fields, so it goes on the tape with a header.
    // headerless5 goes without one and lists by its place on the tape, not by this name.
    WriteWholeFile(source_ + kSep + "code.3  0003 8000 0000 0000 FF 01", {7, 8, 9});
    WriteWholeFile(source_ + kSep + "headerless5", {4, 5});
  }

  // Runs the pack export with source_ as the source folder and flags 0. It copies the message
  // boxes shown during the call into boxes when asked, and returns what FinishExport gives. In
  // these tests 0 means done and 1 means refused with a box. list.data() passes the joined list
  // whole, NULs included.
  int32_t Pack(const std::string& tape, const std::string& list, std::string* boxes = nullptr) {
    int32_t result = -1;
    std::string shown = ShownBoxes([&] {
      result = ox::FinishExport(ox::tape::PackTapeFiles(tape.c_str(), nullptr, source_.c_str(), list.data(), 0,
                                                        ox::tape::Module().naming));
    });
    if (boxes) *boxes = shown;
    return result;
  }
  // Works like Pack, but deletes the listed entries from the tape in place.
  int32_t Delete(const std::string& tape, const std::string& list, std::string* boxes = nullptr) {
    int32_t result = -1;
    std::string shown = ShownBoxes([&] {
      result = ox::FinishExport(ox::tape::DeleteTapeFiles(tape.c_str(), list.data(), ox::tape::Module().naming));
    });
    if (boxes) *boxes = shown;
    return result;
  }
  // The blocks an append of both source files writes, as a plain tape makes them.
  std::vector<uint8_t> AppendedAsTap() {
    // Removing any earlier file makes the pack start a new plain tape. The bytes read back are
    // then just the two files' blocks, which the tests wrap as TZX standard blocks to build their
    // expected tapes.
    const std::string tap = dir_ / "appended.tap";
    std::filesystem::remove(tap);
    EXPECT_EQ(Pack(tap, kBoth), 0);
    return ReadWholeFile(tap);
  }

  TempDir dir_;
  ScopedCurrentDir cwd_;  // left before dir_ goes
  std::string source_;
  const std::string kBoth = JoinedNames({"code.3  0003 8000 0000 0000 FF 01", "headerless5"});
};

// These are the listing names of the entries made from HeaderOf("a", 2) and HeaderOf("b", 1);
// AppendKeepsEveryEarlierByte shows the one for a.
const std::string kA = "a.3  0002 0000 0000 0000 FF 01";
const std::string kB = "b.3  0001 0000 0000 0000 FF 01";

// Builds a one-header plain tape and keeps only the first block's bytes, so they can be placed
// inside a TZX standard block.
std::vector<uint8_t> HeaderOf(const std::string& name, uint16_t length) {
  return TapBlockData(TapeBuilder().Header(3, name, length).bytes())[0];
}
std::vector<uint8_t> DataOf(const std::vector<uint8_t>& body) {
  return TapBlockData(TapeBuilder().Data(body).bytes())[0];
}

}  // namespace

// Only a name ending in .tzx, in any letter case, gets a TZX tape. An existing empty file counts
// as a new one, and an empty list still writes the bare TZX start. Any other name, even one with
// .tzx inside it, gets plain tape blocks.
TEST_F(TzxWriting, NewTapeTakesTheFormatItsNameAsks) {
  const auto blocks = AppendedAsTap();
  struct Case {
    const char* name;
    bool existsEmpty;
    std::string list;
    std::vector<uint8_t> expected;
  } cases[] = {
      {"new.tzx", false, kBoth, TzxBuilder().StandardBlocks(blocks).bytes()},
      {"UPPER.TZX", false, kBoth, TzxBuilder().StandardBlocks(blocks).bytes()},
      {"empty.Tzx", true, kBoth, TzxBuilder().StandardBlocks(blocks).bytes()},
      {"bare.tzx", false, JoinedNames({}), TzxBuilder().bytes()},
      {"plain.tap", false, kBoth, blocks},
      {"other.tzx.bin", false, kBoth, blocks},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string tape = dir_ / c.name;
    // An existing zero-length file must be filled like a missing one, not refused as a bad tape.
    if (c.existsEmpty) WriteWholeFile(tape, {});
    EXPECT_EQ(Pack(tape, c.list), 0);
    EXPECT_EQ(ReadWholeFile(tape), c.expected);
  }
}

TEST_F(TzxWriting, AppendKeepsEveryEarlierByte) {
  const auto blocks = AppendedAsTap();
  TzxBuilder before(1, 13);
  // The earlier tape holds tone and turbo blocks besides standard ones, so re-encoding any earlier
  // block would show up in the byte comparison.
  EveryOtherBlock(before.Standard(HeaderOf("a", 2)).Tone().Standard(DataOf({1, 2})).Turbo(DataOf({3})));
  const std::string tape = dir_ / "t.tzx";
  WriteWholeFile(tape, before.bytes());
  ASSERT_EQ(Pack(tape, kBoth), 0);
  // A copy of the builder, with the appended blocks added, gives the expected tape: every earlier
  // byte, then new standard blocks.
  TzxBuilder after = before;
  EXPECT_EQ(ReadWholeFile(tape), after.StandardBlocks(blocks).bytes());
  // The turbo block's data is the first headerless entry, so the appended file lists as
  // headerless2, numbered in tape order.
  EXPECT_EQ(ListTape(tape).names(),
            (std::vector<std::string>{kA, "headerless1", "code.3  0003 8000 0000 0000 FF 01", "headerless2"}));
}

TEST_F(TzxWriting, AppendToAHeaderWithoutDataAtTheEnd) {
  // Header a is followed only by a pause block, so the tape ends with a header that has no data.
  const auto before = TzxBuilder().Standard(DataOf({1})).Standard(HeaderOf("a", 2)).Pause(0).bytes();
  const std::string tape = dir_ / "t.tzx";
  WriteWholeFile(tape, before);
  std::string boxes;
  // A headerless file would become the header's data: refused, the tape as it was.
  EXPECT_EQ(Pack(tape, JoinedNames({"headerless5"}), &boxes), 1);
  EXPECT_EQ(boxes,
            "Vorkel Error: The tape ends with a header block without data: a headerless file added after it would "
            "become its data\n");
  EXPECT_EQ(ReadWholeFile(tape), before);
  // A file with a header of its own leaves that header alone.
  EXPECT_EQ(Pack(tape, JoinedNames({"code.3  0003 8000 0000 0000 FF 01"})), 0);
  // The lone header still lists as an entry of its own, between the headerless data and the
  // appended file.
  EXPECT_EQ(ListTape(tape).names(),
            (std::vector<std::string>{"headerless1", kA, "code.3  0003 8000 0000 0000 FF 01"}));
}

TEST_F(TzxWriting, DeleteRemovesOnlyTheEntriesBlocksAndRenumbers) {
  // Blocks count from 0, and a jump, call or selection counts from its own block. For example,
  // Jump(4) at block 0 in the second case leads to header b. Deleting a's two blocks moves header
  // b to block 2, so the jump becomes Jump(2).
  const auto ha = HeaderOf("a", 2), da = DataOf({1, 2}), hb = HeaderOf("b", 1), db = DataOf({3});
  const char* const kTargetGoes = "Deleting would remove a block that a jump, call or selection on the tape leads to";
  struct Case {
    const char* what;
    std::vector<uint8_t> before;
    std::string list;
    int32_t result;
    std::vector<uint8_t> after;  // with result 0
    const char* box;
  } cases[] = {
      {"blocks between header and data stay",
       TzxBuilder().Text("t").Standard(ha).Tone().Pause(0).Standard(da).Standard(hb).Standard(db).bytes(), JoinedNames({kA}),
       0, TzxBuilder().Text("t").Tone().Pause(0).Standard(hb).Standard(db).bytes(), nullptr},
      {"a jump over deleted blocks",
       TzxBuilder().Jump(4).Standard(ha).Standard(da).Text("t").Standard(hb).Standard(db).bytes(), JoinedNames({kA}), 0,
       TzxBuilder().Jump(2).Text("t").Standard(hb).Standard(db).bytes(), nullptr},
      {"a jump back over deleted blocks",
       TzxBuilder().Text("t").Standard(ha).Standard(da).Jump(-3).Standard(hb).Standard(db).bytes(), JoinedNames({kA}), 0,
       TzxBuilder().Text("t").Jump(-1).Standard(hb).Standard(db).bytes(), nullptr},
      {"a jump that deleted blocks do not cross",
       TzxBuilder().Standard(hb).Standard(db).Jump(1).Text("t").Standard(ha).Standard(da).bytes(), JoinedNames({kA}), 0,
       TzxBuilder().Standard(hb).Standard(db).Jump(1).Text("t").bytes(), nullptr},
      {"a call sequence and a select block",
       TzxBuilder().Call({4, 6, -1}).Select({3, 4}).Standard(ha).Standard(da).Text("t").Return().Text("u").bytes(),
       JoinedNames({kA}), 0, TzxBuilder().Call({2, 4, -1}).Select({1, 2}).Text("t").Return().Text("u").bytes(), nullptr},
      {"numbers past the ends of the tape",
       TzxBuilder().Jump(9).Standard(ha).Standard(da).Jump(-5).bytes(), JoinedNames({kA}), 0,
       TzxBuilder().Jump(7).Jump(-3).bytes(), nullptr},
      {"a jump to a deleted block", TzxBuilder().Jump(2).Standard(ha).Standard(da).bytes(), JoinedNames({kA}), 1, {},
       kTargetGoes},
      {"a call of a deleted block", TzxBuilder().Standard(ha).Standard(da).Call({1, -2}).bytes(), JoinedNames({kA}), 1, {},
       kTargetGoes},
      {"a selection of a deleted block", TzxBuilder().Standard(hb).Standard(db).Select({-1}).bytes(), JoinedNames({kB}), 1,
       {}, kTargetGoes},
      {"a header without data at the end", TzxBuilder().Standard(da).Standard(ha).Text("t").bytes(), JoinedNames({kA}), 0,
       TzxBuilder().Standard(da).Text("t").bytes(), nullptr},
      {"a flag-0 block between a lone header and data",
       TzxBuilder().Standard(ha).Standard({0, 5, 5}).Standard(db).bytes(), JoinedNames({"headerless1"}), 1, {},
       "Deleting would leave a header block without its own data"},
  };
  // Call({4, 6, -1}) at block 0 becomes {2, 4, -1}: the -1 crosses nothing deleted. Jump(9) at
  // block 0 becomes 7. Jump(-5) at block 3 moves to block 1 and becomes -3. Targets past either
  // end therefore stay as far past the end as before.
  const std::string tape = dir_ / "t.tzx";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteWholeFile(tape, c.before);
    std::string boxes;
    EXPECT_EQ(Delete(tape, c.list, &boxes), c.result);
    // A refused delete must leave every byte as it was, so the original is then expected.
    EXPECT_EQ(ReadWholeFile(tape), c.result == 0 ? c.after : c.before);
    // Only a refusal shows a box, with the error prefix and a newline.
    EXPECT_EQ(boxes, c.box ? std::string("Vorkel Error: ") + c.box + "\n" : "");
  }
}

// A header kept alone (a header follows it) stays alone when the entry after it goes,
// on both formats.
TEST_F(TzxWriting, DeletingAfterALoneHeaderKeepsItAlone) {
  // The second prog header has no data because the x header follows it. That gives five entries:
  // prog, the lone prog header, two x and y.
  const TapeBuilder tap = TapeBuilder()
                              .File(3, "prog", {1, 2})
                              .Header(3, "prog", 2)
                              .File(3, "x", {3})
                              .File(3, "x", {4})
                              .File(3, "y", {5});
  const std::string x = "x.3  0001 0000 0000 0000 FF 01";
  for (const auto& [name, bytes] : {std::pair{"t.tap", tap.bytes()},
                                    std::pair{"t.tzx", TzxBuilder().StandardBlocks(tap.bytes()).bytes()}}) {
    SCOPED_TRACE(name);
    const std::string path = dir_ / name;
    WriteWholeFile(path, bytes);
    const auto listed = ListTape(path).names();
    ASSERT_EQ(listed.size(), 5u);
    // The lone header lists under the same name with [2] added, so both prog entries can be named.
    ASSERT_EQ(listed[1], listed[0] + "[2]");
    // Deleting x must take only the first x's blocks. Neither delete may pair the lone prog header
    // with the data that follows it.
    EXPECT_EQ(Delete(path, JoinedNames({x})), 0);
    EXPECT_EQ(ListTape(path).names(), (std::vector<std::string>{listed[0], listed[1], x, listed[4]}));
    // The second of the two x goes too, then the entry after the lone header is y.
    EXPECT_EQ(Delete(path, JoinedNames({x})), 0);
    EXPECT_EQ(ListTape(path).names(), (std::vector<std::string>{listed[0], listed[1], listed[4]}));
  }
}
