#include <gtest/gtest.h>

#include "image_builder.h"
#include "platform/file.h"
#include "scoped_faults.h"
#include "temp_dir.h"

using namespace plat;
using oxtest::TempDir;

TEST(PlatformFileSeam, TheArmedOperationFailsOnceAndReleasesStillRelease) {
  TempDir dir;
  std::string path = dir / "f.bin";
  oxtest::WriteWholeFile(path, {1, 2, 3, 4});
  Handle f;
  oxtest::ScopedFileFault failing(2);  // re-armed below; disarmed however the test ends
  ASSERT_TRUE(OpenFile(path.c_str(), kAccessRead | kAccessWrite, kShareNone, Disposition::kOpenExisting, 0, &f));
  uint64_t size = 0;
  EXPECT_FALSE(GetFileSize(f, &size));
  EXPECT_EQ(LastError(), kErrGenFailure);
  EXPECT_TRUE(GetFileSize(f, &size));  // once only
  EXPECT_EQ(size, 4u);
  ArmFileFault(1);
  EXPECT_FALSE(CloseFile(f));
  // The close that reported failure released the file: it opens without sharing again.
  ASSERT_TRUE(OpenFile(path.c_str(), kAccessRead | kAccessWrite, kShareNone, Disposition::kOpenExisting, 0, &f));
  uint8_t buffer[4];
  uint32_t done = 0;
  ArmFileFault(1, FileFault::kShort);
  EXPECT_TRUE(ReadFile(f, buffer, 4, &done));
  EXPECT_EQ(done, 3u);
  ArmFileFault(1, FileFault::kShort);
  EXPECT_FALSE(SeekFile(f, 0, Origin::kBegin, nullptr));  // short means plain failure elsewhere
  uint64_t before = FileOperationCount();
  EXPECT_TRUE(CloseFile(f));
  EXPECT_EQ(FileOperationCount(), before + 1);
}

TEST(PlatformFile, OpenAlwaysTellsWhetherTheFileWasThere) {
  TempDir dir;
  std::string path = dir / "f.bin";
  for (bool existed : {false, true}) {
    Handle f;
    ASSERT_TRUE(OpenFile(path.c_str(), kAccessRead | kAccessWrite, kShareNone, Disposition::kOpenAlways, 0, &f));
    EXPECT_EQ(LastError() == kErrAlreadyExists, existed);
    CloseFile(f);
  }
}

// A crash at a write stores part of it; from there on the process is gone: every call
// fails, releases still release, and nothing more reaches the file.
TEST(PlatformFileSeam, ACrashStoresPartOfItsWriteAndEveryLaterCallFails) {
  TempDir dir;
  std::string path = dir / "f.bin";
  const uint8_t bytes[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  struct {
    CrashWrite write;
    uint32_t stored;
  } cases[] = {{CrashWrite::kNone, 0}, {CrashWrite::kSome, 5}, {CrashWrite::kAllButOne, 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    Handle f;
    ASSERT_TRUE(OpenFile(path.c_str(), kAccessRead | kAccessWrite, kShareNone, Disposition::kCreateAlways, 0, &f));
    uint32_t done = 0;
    {
      oxtest::ScopedFileCrash crash(2, c.write);
      ASSERT_TRUE(WriteFile(f, bytes, 2, &done));  // step 1: before the crash
      EXPECT_FALSE(WriteFile(f, bytes, 10, &done));
      EXPECT_EQ(LastError(), kErrGenFailure);
      EXPECT_FALSE(WriteFile(f, bytes, 10, &done));
      uint64_t size;
      EXPECT_FALSE(GetFileSize(f, &size));
      EXPECT_FALSE(DeletePath(path.c_str()));
      EXPECT_FALSE(CloseFile(f));
    }
    EXPECT_EQ(oxtest::ReadWholeFile(path).size(), 2 + c.stored);
    // The close that failed released the file.
    ASSERT_TRUE(OpenFile(path.c_str(), kAccessRead | kAccessWrite, kShareNone, Disposition::kOpenExisting, 0, &f));
    EXPECT_TRUE(CloseFile(f));
  }
}
