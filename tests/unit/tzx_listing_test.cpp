// Archival tapes list, test and extract as the plain tape made of their data blocks,
// except where real tapes need otherwise: headers pair across unlisted blocks but not
// across recordings, a header may stand last, and custom loaders' blocks keep their
// own checks.
#include <gtest/gtest.h>

#include <random>

#include "image_builder.h"
#include "tape_builder.h"
#include "tape_support.h"
#include "temp_dir.h"
#include "tzx_builder.h"

using namespace oxtest;

namespace {

// Compared whole: the open result with every entry's name and packed size, in order.
struct Listed {
  int32_t openResult;
  std::vector<std::pair<std::string, int32_t>> entries;  // name and size
  bool operator==(const Listed&) const = default;
};

// Writes under the given name, so callers can vary the extension, as FormatIsFoundByContent does.
Listed List(const std::vector<uint8_t>& bytes, const std::string& name = "t.tzx") {
  TempDir dir;
  const std::string path = dir / name;
  WriteWholeFile(path, bytes);
  TapeListing listing = ListTape(path);
  Listed out{listing.openResult, {}};
  for (const auto& e : listing.entries) out.entries.push_back({e.name, e.packedSize});
  return out;
}

std::vector<std::vector<uint8_t>> Extract(const std::vector<uint8_t>& bytes, int32_t* result) {
  TempDir dir;
  const std::string path = dir / "t.tzx";
  WriteWholeFile(path, bytes);
  return ExtractTape(path, result);
}

int32_t TestBytes(const std::vector<uint8_t>& bytes) {
  TempDir dir;
  const std::string path = dir / "t.tzx";
  WriteWholeFile(path, bytes);
  return TestTape(path);
}

// The one block of a tape holding only a type-3 header, with flag and checksum; read as data, it
// lists as 17 bytes.
std::vector<uint8_t> HeaderData(const std::string& name, uint16_t length) {
  return TapBlockData(TapeBuilder().Header(3, name, length).bytes())[0];
}
// Flag, body and checksum, of any length.
std::vector<uint8_t> BlockData(uint8_t flag, const std::vector<uint8_t>& body) {
  std::vector<uint8_t> data(body.size() + 2);
  data[0] = flag;
  uint8_t sum = flag;
  for (size_t i = 0; i < body.size(); ++i) sum ^= data[i + 1] = body[i];
  data.back() = sum;
  return data;
}

// The listed name of header "a", type 3, length 2, when paired with its data.
const std::string kA = "a.3  0002 0000 0000 0000 FF 01";

}  // namespace

// Five framings of the same blocks must each list, extract and test exactly as the TAP does.
TEST(TzxListing, ListsTestsAndExtractsAsItsDataBlocksAsAPlainTape) {
  const TapeBuilder tap =
      TapeBuilder().File(3, "a", {1, 2}).Data({3}).Header(0, "c", 0).File(0, "b", {4, 5, 6}).File(3, "a", {7, 8});
  const auto data = TapBlockData(tap.bytes());
  // With `between`, EveryOtherBlock adds non-data blocks before each data block.
  auto framed = [&](auto frame, bool between) {
    TzxBuilder tzx;
    for (const auto& d : data) {
      if (between) EveryOtherBlock(tzx);
      frame(tzx, d);
    }
    return tzx.bytes();
  };
  auto standard = [](TzxBuilder& t, const std::vector<uint8_t>& d) { t.Standard(d); };
  auto turbo = [](TzxBuilder& t, const std::vector<uint8_t>& d) { t.Turbo(d); };
  auto pure = [](TzxBuilder& t, const std::vector<uint8_t>& d) { t.PureData(d); };
  struct Case {
    const char* what;
    std::vector<uint8_t> tzx;
  } cases[] = {
      {"standard blocks", framed(standard, false)},
      {"every other block kind between them", framed(standard, true)},
      {"turbo blocks", framed(turbo, false)},
      {"pure-data blocks between other blocks", framed(pure, true)},
      {"revision 1.00", [&] { TzxBuilder t(1, 0); for (const auto& d : data) t.Standard(d); return t.bytes(); }()},
  };
  // The TAP, under a .tap name, is the reference every framing is compared with.
  const Listed asTap = List(tap.bytes(), "t.tap");
  ASSERT_EQ(asTap.openResult, 0);
  int32_t tapResult;
  const auto tapFiles = Extract(tap.bytes(), &tapResult);
  ASSERT_EQ(tapResult, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(List(c.tzx), asTap);
    int32_t result;
    EXPECT_EQ(Extract(c.tzx, &result), tapFiles);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(TestBytes(c.tzx), 0);
  }
}

// A TAP named .tzx and a TZX named .tap or .bin list the same single entry, so the name plays no
// part.
TEST(TzxListing, FormatIsFoundByContent) {
  const auto tap = TapeBuilder().File(3, "a", {1, 2}).bytes();
  const auto tzx = TzxBuilder().StandardBlocks(tap).bytes();
  const Listed one{0, {{kA, 2}}};
  EXPECT_EQ(List(tap, "plain.tzx"), one);
  EXPECT_EQ(List(tzx, "archival.tap"), one);
  EXPECT_EQ(List(tzx, "archival.bin"), one);
}

// Open results: 12 for input cut short, 13 for a standard block with a bad checksum, 14 for
// another major revision. A header parted from its data lists with size 0.
TEST(TzxListing, RulesOfTheFormat) {
  const auto header = HeaderData("a", 2), data = BlockData(255, {1, 2});
  // Flipping the checksum's low bit breaks it for any block.
  auto badSum = [](std::vector<uint8_t> d) {
    d.back() ^= 1;
    return d;
  };
  // Drops the last n bytes.
  auto cut = [](std::vector<uint8_t> bytes, size_t n) {
    bytes.resize(bytes.size() - n);
    return bytes;
  };
  const std::vector<uint8_t> signature = {'Z', 'X', 'T', 'a', 'p', 'e', '!', 0x1A};
  struct Case {
    const char* what;
    std::vector<uint8_t> tzx;
    Listed listed;
  } cases[] = {
      {"only the file header", TzxBuilder().bytes(), {0, {}}},
      {"the signature alone is a cut header", signature, {12, {}}},
      {"the signature and the major revision", [&] { auto s = signature; s.push_back(1); return s; }(), {12, {}}},
      {"another major revision", TzxBuilder(2, 0).StandardBlocks(TapeBuilder().Data({1}).bytes()).bytes(), {14, {}}},
      {"any minor revision", TzxBuilder(1, 99).Standard(data).bytes(), {0, {{"headerless1", 2}}}},
      {"a header pairs across tones, pauses and texts",
       TzxBuilder().Standard(header).Tone().Pulses().Pause(0).Text("x").GroupStart("g").Standard(data).bytes(),
       {0, {{kA, 2}}}},
      {"a direct recording parts a header from its data",
       TzxBuilder().Standard(header).DirectRecording().Standard(data).bytes(), {0, {{kA, 0}, {"headerless1", 2}}}},
      {"a CSW recording parts them", TzxBuilder().Standard(header).Csw().Standard(data).bytes(),
       {0, {{kA, 0}, {"headerless1", 2}}}},
      {"a generalized data block parts them", TzxBuilder().Standard(header).Generalized().Standard(data).bytes(),
       {0, {{kA, 0}, {"headerless1", 2}}}},
      {"a header may end the tape", TzxBuilder().Standard(data).Standard(header).Pause(0).bytes(),
       {0, {{"headerless1", 2}, {kA, 0}}}},
      {"a flag-0 block after a header leaves it alone",
       TzxBuilder().Standard(header).Standard(BlockData(0, {9})).bytes(), {0, {{kA, 0}, {"headerless1", 1}}}},
      {"a turbo block with fewer bits in its last byte is not listed",
       TzxBuilder().Standard(header).Turbo(data, 7).Standard(data).bytes(), {0, {{kA, 2}}}},
      {"a pure-data block with fewer bits is not listed", TzxBuilder().PureData(data, 1).bytes(), {0, {}}},
      {"a standard block shorter than 2 bytes is not listed",
       TzxBuilder().Standard({255}).Standard({}).Standard(data).bytes(), {0, {{"headerless1", 2}}}},
      {"a turbo header with a bad checksum is data", TzxBuilder().Turbo(badSum(header)).Turbo(data).bytes(),
       {0, {{"headerless1", 17}, {"headerless2", 2}}}},
      {"a turbo header with a sound checksum is a header", TzxBuilder().Turbo(header).PureData(data).bytes(),
       {0, {{kA, 2}}}},
      {"a standard header with a bad checksum", TzxBuilder().Standard(badSum(header)).Standard(data).bytes(),
       {13, {}}},
      {"an unknown id is walked by its length", TzxBuilder().Unknown(0x4B, 300).Standard(data).bytes(),
       {0, {{"headerless1", 2}}}},
      {"a block cut short", cut(TzxBuilder().Standard(data).bytes(), 1), {12, {}}},
      {"a turbo block cut in its fixed part", cut(TzxBuilder().Turbo(data).bytes(), 10), {12, {}}},
      {"an id without its length", TzxBuilder().Raw({0xFF}).bytes(), {12, {}}},
      {"a hardware block that says more than it has", cut(TzxBuilder().Hardware(2).bytes(), 1), {12, {}}},
      {"a custom info block cut short", cut(TzxBuilder().CustomInfo("id", 5).bytes(), 1), {12, {}}},
      {"a length past 2 GiB", TzxBuilder().Raw({0x19, 0xFF, 0xFF, 0xFF, 0xFF}).bytes(), {12, {}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(List(c.tzx), c.listed);
  }
}

// Turbo and pure-data blocks with a wrong checksum still test and extract with 0. A standard block
// with the same fault gives 13, and only the good block before it is extracted.
TEST(TzxListing, CustomLoaderBlocksKeepTheirOwnChecks) {
  const auto good = BlockData(255, {1, 2, 3});
  auto bad = good;
  bad.back() ^= 0x5A;
  int32_t result;
  for (const auto& tzx : {TzxBuilder().Turbo(bad).bytes(), TzxBuilder().PureData(bad).bytes()}) {
    EXPECT_EQ(TestBytes(tzx), 0);
    EXPECT_EQ(Extract(tzx, &result), (std::vector<std::vector<uint8_t>>{{1, 2, 3}}));
    EXPECT_EQ(result, 0);
  }
  const auto standard = TzxBuilder().Standard(good).Standard(bad).bytes();
  EXPECT_EQ(TestBytes(standard), 13);
  EXPECT_EQ(Extract(standard, &result).size(), 1u);
  EXPECT_EQ(result, 13);
}

// 200000 bytes exceed any 16-bit length, yet list and extract in full.
TEST(TzxListing, TurboBlocksLargerThanAPlainBlock) {
  const auto body = Pattern(200000, 3);
  const auto tzx = TzxBuilder().Turbo(HeaderData("big", 0)).Turbo(BlockData(255, body)).bytes();
  EXPECT_EQ(List(tzx).entries[0].second, 200000);
  int32_t result;
  const auto files = Extract(tzx, &result);
  EXPECT_EQ(result, 0);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0], body);
}

// Random tapes of standard blocks with anything but recordings between them, and whose
// last data block is not a header, list and extract exactly as their data blocks would.
TEST(TzxListing, RandomTapesListAsTheirDataBlocks) {
  // A fixed seed makes every run see the same 150 tapes.
  std::mt19937 random(20261213);
  for (int round = 0; round < 150; ++round) {
    SCOPED_TRACE(round);
    TapeBuilder tap;
    TzxBuilder tzx;
    const int blocks = 1 + random() % 12;
    for (int i = 0; i < blocks; ++i) {
      switch (random() % 5) {
        // A header of type 0 to 3, named "a" to "c", with length 0 to 8; case 1 adds a flag-0
        // block, the rest flags 1 to 255.
        case 0: tap.Header(random() % 4, std::string(1, static_cast<char>('a' + random() % 3)), random() % 9); break;
        case 1: tap.Block(0, Pattern(random() % 30, random())); break;
        default: tap.Block(1 + random() % 255, Pattern(random() % 40, random())); break;
      }
    }
    // Ending on a data block keeps the last block from being a header.
    tap.Data(Pattern(random() % 20, random()));
    for (const auto& d : TapBlockData(tap.bytes())) {
      // Before each block: a pause and text, a group start and tone, an unknown id from 0x41 to
      // 0x4F, or nothing.
      switch (random() % 6) {
        case 0: tzx.Pause(random() % 2000).Text("between"); break;
        case 1: tzx.GroupStart("g").Tone(); break;
        case 2: tzx.Unknown(0x41 + random() % 15, random() % 9); break;  // 0x40 is a snapshot
        default: break;
      }
      // A random second argument below 3000.
      tzx.Standard(d, random() % 3000);
    }
    // Half the tapes close the group, the others leave it open.
    if (random() % 2) tzx.GroupEnd();
    const Listed expected = List(tap.bytes(), "t.tap");
    ASSERT_EQ(expected.openResult, 0);
    EXPECT_EQ(List(tzx.bytes()), expected);
    int32_t a, b;
    // Extracted files and results must both match the TAP's.
    EXPECT_EQ(Extract(tzx.bytes(), &a), Extract(tap.bytes(), &b));
    EXPECT_EQ(a, b);
  }
}
