/*
 * Measures how a writing program survives being killed. Three unkilled runs give a median
 * duration. Then each run is killed after a random delay, and the image it leaves is classed by
 * the case's judge. Every run begins with prepare, and a last unkilled run checks that nothing is
 * left beside the image.
 */
#include "killed_writes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>

#include "child_process.h"
#include "new_files.h"

namespace oxtest {

namespace {
// Delays are in microseconds, so this is sixty seconds.
constexpr uint64_t kUnkilled = 60000000;  // a minute: a whole run ends long before
}  // namespace

KilledRuns RunKilledWrites(const KilledWrite& write, int runs, uint32_t seed) {
  using Clock = std::chrono::steady_clock;
  KilledRuns result;
  std::vector<double> whole;
  for (int i = 0; i < 3; ++i) {
    write.prepare();
    Clock::time_point start = Clock::now();
    // A false result means the process ended before its kill.
    EXPECT_FALSE(RunProcessKilledAfter(write.program, write.args, write.cwd, kUnkilled));
    whole.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    EXPECT_EQ(write.judge(), ImageLeft::kNew) << "a run that is not killed";
  }
  std::sort(whole.begin(), whole.end());
  // After sorting, the middle of the three times is the median.
  result.wholeRunMs = whole[1];
  std::mt19937 random(seed);
  // Milliseconds times 1100 gives microseconds up to 110% of the median, so a 20 ms median draws
  // delays from 0 to 22000.
  std::uniform_int_distribution<int64_t> delays(0, static_cast<int64_t>(result.wholeRunMs * 1100));
  for (int i = 1; i <= runs; ++i) {
    write.prepare();
    ++result.runs;
    if (RunProcessKilledAfter(write.program, write.args, write.cwd, static_cast<uint64_t>(delays(random))))
      ++result.killed;
    // Counts the run once, however many files it left.
    if (!NewFilesBeside(write.image).empty()) ++result.leftovers;
    switch (write.judge()) {
      case ImageLeft::kOld: ++result.old; break;
      case ImageLeft::kNew: ++result.fresh; break;
      case ImageLeft::kTorn:
        ++result.torn;
        if (!result.firstTorn) result.firstTorn = i;
        break;
    }
  }
  write.prepare();
  RunProcessKilledAfter(write.program, write.args, write.cwd, kUnkilled);
  result.cleanAfter = write.judge() == ImageLeft::kNew && NewFilesBeside(write.image).empty();
  return result;
}

}  // namespace oxtest
