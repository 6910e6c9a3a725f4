// oxhost as a user runs it: through the wide exports with --wide, and asking the plugins
// which of them knows a file by its content.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host_calls.h"
#include "image_builder.h"
#include "child_process.h"
#include "tape_builder.h"
#include "tape_support.h"
#include "temp_dir.h"
#include "trdos_builder.h"

using oxtest::kSep;

namespace {

const std::string kHost = oxtest::HostPath(std::string(OX_BINARY_DIR) + "/oxhost" + OX_PROGRAM_SUFFIX);
// A path argument: quoted in a Windows command line, as it is in a POSIX argument list.
std::string Quoted(const std::string& path) {
#ifdef _WIN32
  return "\"" + path + "\"";
#else
  return path;
#endif
}

oxtest::ProcessResult Host(const std::vector<std::string>& args, const std::string& cwd) {
  return oxtest::RunProcess(kHost, args, cwd, {{"TZ", "UTC"}});
}

// An image with dated entries, so that two listings of it print alike.
std::vector<uint8_t> DatedImage() {
  oxtest::ImageBuilder b;
  b.AddDirectory(0, 0, "ROOT", 0x5A6B1234);
  b.AddDirectory(1, 0, "GAMES", 0x5A6B1234);
  oxtest::FileSpec f;
  f.name = "hello";
  f.dateTime = 0x5A6B1234;
  f.data = {1, 2, 3};
  b.AddFile(1, f);
  return b.Build();
}

}  // namespace

TEST(HostProgram, DrivesTheWideExportsAtAnyPath) {
  oxtest::TempDir dir;
  const std::string plain = dir / "plain.mbd";
  const std::string folder = dir / "\xce\xb4\xce\xaf\xcf\x83\xce\xba\xce\xbf\xcf\x82 \xf0\x9f\x92\xbe";
  const std::string image = folder + kSep + "\xd0\xb4\xd0\xb8\xd1\x81\xd0\xba.mbd";
  oxtest::MakeFoldersAt(folder);
  ASSERT_TRUE(oxtest::WriteFileAt(plain, DatedImage()));
  ASSERT_TRUE(oxtest::WriteFileAt(image, DatedImage()));
  oxtest::ProcessResult ansi = Host({"list", Quoted(plain)}, dir.path());
  ASSERT_EQ(ansi.exitCode, 0) << ansi.output;
  EXPECT_NE(ansi.output.find("GAMES"), std::string::npos);
  oxtest::ProcessResult wide = Host({"--wide", "list", Quoted(image)}, dir.path());
  EXPECT_EQ(wide.exitCode, 0);
  EXPECT_EQ(wide.output, ansi.output);
  const std::string out = folder + kSep + "\xe5\x87\xba";
  oxtest::ProcessResult extracted = Host({"--wide", "extract", Quoted(image), Quoted(out)}, dir.path());
  EXPECT_EQ(extracted.exitCode, 0) << extracted.output;
  EXPECT_EQ(oxtest::ReadFileAt(out + kSep + "GAMES" + kSep + "hello.3  0000 0000 0000 0000 FF 00"),
            (std::vector<uint8_t>{1, 2, 3}));
}

TEST(HostProgram, DetectNamesThePluginThatKnowsTheFile) {
  oxtest::TempDir dir;
  const std::string disk = dir / "one", tape = dir / "two", text = dir / "three";
  oxtest::WriteWholeFile(disk, DatedImage());
  oxtest::WriteWholeFile(tape, oxtest::TapeBuilder().File(3, "game", {1}).bytes());
  oxtest::WriteTextFile(text, "not an image");
  const std::string suffix = OX_PLUGIN_SUFFIX;
  struct Case {
    std::string file;
    int exitCode;
    std::string output;
  } cases[] = {{disk, 0, "Vorkel" + suffix + "\n"}, {tape, 0, "Nalmet" + suffix + "\n"}, {text, 1, ""}};
  for (const Case& c : cases) {
    for (bool wide : {false, true}) {
      std::vector<std::string> args = {"detect", Quoted(c.file)};
      if (wide) args.insert(args.begin(), "--wide");
      oxtest::ProcessResult run = Host(args, dir.path());
      EXPECT_EQ(run.exitCode, c.exitCode) << c.file << wide;
      EXPECT_EQ(run.output, c.output) << c.file << wide;
    }
  }
}

// TR-DOS disks and archives go to the disk plugin by their extension, in any case.
TEST(HostProgram, TakesTheDiskPluginForTrDosImages) {
  oxtest::TempDir dir;
  const oxtest::TrdosFile code = oxtest::TrdosCode("code", 32768, 3);
  oxtest::TrdBuilder disk;
  disk.Add(code);
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {{"disk.trd", disk.bytes()}, {"UPPER.TRD", disk.bytes()}, {"archive.Scl", oxtest::BuildScl({code})}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    oxtest::WriteWholeFile(dir / c.name, c.bytes);
    const oxtest::ProcessResult listed = Host({"list", Quoted(dir / c.name)}, dir.path());
    EXPECT_EQ(listed.exitCode, 0) << listed.output;
    EXPECT_NE(listed.output.find("code.3  0003 8000 8000 0000 FF 01"), std::string::npos) << listed.output;
  }
}

// `new` makes empty TR-DOS images through the disk plugin, no dialog asked.
TEST(HostProgram, NewMakesEmptyTrdosImages) {
  oxtest::TempDir dir;
  for (const char* name : {"new.trd", "new.scl"}) {
    oxtest::ProcessResult made = Host({"new", Quoted(dir / name)}, dir.path());
    EXPECT_EQ(made.exitCode, 0) << made.output;
  }
  EXPECT_EQ(oxtest::ReadWholeFile(dir / "new.trd"), oxtest::TrdBuilder().bytes());
  EXPECT_EQ(oxtest::ReadWholeFile(dir / "new.scl"), oxtest::BuildScl({}));
}
