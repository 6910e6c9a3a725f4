// A real process writing a full disk image, killed at random moments: the image is always
// the old one or the new one, and the next write removes what a killed one left beside it.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "child_process.h"
#include "disk_write.h"
#include "image_builder.h"
#include "killed_writes.h"
#include "plugins.h"
#include "tape_builder.h"
#include "tape_support.h"  // HostPath
#include "temp_dir.h"

using oxtest::ImageLeft;

namespace {

constexpr int kRuns = 200;

// The 82*11*2 format with its data area full but for a few sectors: 30 files of 60,000 bytes.
std::vector<uint8_t> FullImage() {
  oxtest::ImageBuilder b(1804);
  b.AddDirectory(0, 0, "FULL");
  for (int i = 0; i < 30; ++i) {
    oxtest::FileSpec f;
    f.name = oxtest::Numbered("f", i);
    f.data = oxtest::Pattern(60000, static_cast<uint32_t>(i));
    b.AddFile(0, f);
  }
  return b.Build();
}

// Writes the old image, runs the write once whole to learn the new image, then kills it
// kRuns times at random moments: every kill leaves the old image or the new one.
void ExpectOldOrNewAfterKills(const std::string& label, const std::string& dir, const std::string& image,
                              const std::vector<uint8_t>& old, const std::string& program,
                              std::vector<std::string> args) {
  SCOPED_TRACE(label);
#ifndef _WIN32
  for (std::string& a : args)  // Windows takes the quotes off; here they are the program's own
    if (a.size() > 1 && a.front() == '"') a = a.substr(1, a.size() - 2);
#endif
  // The moments of the kills differ from run to run anyway; the seed is shown all the same.
  const uint32_t seed = std::random_device()();
  oxtest::WriteWholeFile(image, old);
  ASSERT_FALSE(oxtest::RunProcessKilledAfter(program, args, dir, 60000000));  // a minute: not killed
  const std::vector<uint8_t> made = oxtest::ReadWholeFile(image);
  ASSERT_NE(made, old);
  oxtest::KilledWrite write{program, args, dir, image, [&] { oxtest::WriteWholeFile(image, old); },
                            [&] {
                              std::vector<uint8_t> now = oxtest::ReadWholeFile(image);
                              return now == old ? ImageLeft::kOld : now == made ? ImageLeft::kNew : ImageLeft::kTorn;
                            }};
  oxtest::KilledRuns runs = oxtest::RunKilledWrites(write, kRuns, seed);
  EXPECT_EQ(runs.torn, 0) << "first torn at run " << runs.firstTorn;
  EXPECT_GT(runs.old, 0);
  EXPECT_GT(runs.fresh, 0);
  EXPECT_TRUE(runs.cleanAfter);
  std::printf("%s (seed %u): a whole run %.1f ms; %d runs, %d killed: %d old, %d new, %d torn; %d left a new file\n",
              label.c_str(), seed, runs.wholeRunMs, runs.runs, runs.killed, runs.old, runs.fresh, runs.torn,
              runs.leftovers);
}

}  // namespace

TEST(KilledWrites, AFullDiskImageIsTheOldOrTheNewAfterEveryKill) {
  oxtest::TempDir dir;
  const std::string image = dir / "full.mbd", src = dir / "src";
  const std::vector<uint8_t> old = FullImage();
  oxtest::MakeFile(src + oxtest::kSep + "added.bin", oxtest::Pattern(1000, 99));
  oxtest::WriteWholeFile(image, old);
  const std::vector<std::string> listed = oxtest::ListNames(image, 2);  // the plugin's default view
  ASSERT_EQ(listed.size(), 30u);
  const std::string program = oxtest::HostPath(std::string(OX_BINARY_DIR) + "/oxhost" + OX_PROGRAM_SUFFIX);
  const std::string plugin = oxtest::BuiltPluginPath("Vorkel");
  struct Case {
    const char* what;
    std::vector<std::string> args;
  } cases[] = {
      {"delete", {"--plugin", plugin, "delete", image, "\"" + listed[7] + "\""}},
      {"add", {"--plugin", plugin, "add", image, src, "added.bin"}},
  };
  for (const Case& c : cases) ExpectOldOrNewAfterKills(c.what, dir.path(), image, old, program, c.args);
}

// The same for a tape of 60 MB (1,000 files of 60,000 bytes): appending a file and deleting
// one both put a whole new tape in place. Natively only: 400 runs that each copy 60 MB take
// minutes, and under wine the same replacing write is killed on the disk image above.
#ifndef _WIN32
TEST(KilledWrites, ASixtyMegabyteTapeIsTheOldOrTheNewAfterEveryKill) {
  oxtest::TempDir dir;
  const std::string tape = dir / "big.tap", src = dir / "src";
  oxtest::TapeBuilder builder;
  for (int i = 0; i < 1000; ++i) builder.File(3, oxtest::Numbered("f", i), oxtest::Pattern(60000, static_cast<uint8_t>(i)));
  const std::vector<uint8_t>& old = builder.bytes();
  oxtest::MakeFile(src + oxtest::kSep + "added.bin", oxtest::Pattern(1000, 99));
  const std::string program = oxtest::HostPath(std::string(OX_BINARY_DIR) + "/oxhost" + OX_PROGRAM_SUFFIX);
  const std::string plugin = oxtest::BuiltPluginPath("Nalmet");
  struct Case {
    const char* what;
    std::vector<std::string> args;
  } cases[] = {
      {"delete", {"--plugin", plugin, "delete", tape, "\"f500.3  EA60 0000 0000 0000 FF 01\""}},
      {"append", {"--plugin", plugin, "add", tape, src, "added.bin"}},
  };
  for (const Case& c : cases)
    ExpectOldOrNewAfterKills(std::string("tape ") + c.what, dir.path(), tape, old, program, c.args);
}
#endif
