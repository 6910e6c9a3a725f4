// A program that writes an image, killed at random moments while it runs: after every
// kill the image must be the old one or the new one, whole. Any write a program makes
// fits (oxhost driving either plugin, on any image); the case says how to set the image
// up again and how to tell what a run left.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace oxtest {

enum class ImageLeft { kOld, kNew, kTorn };

struct KilledWrite {
  std::string program;
  std::vector<std::string> args;
  std::string cwd;
  std::string image;              // the image the program writes
  // Puts the image (and what the write reads) back before each run; leaves what earlier
  // runs left beside the image, which the next write must remove.
  std::function<void()> prepare;
  std::function<ImageLeft()> judge;
};

struct KilledRuns {
  int runs = 0;
  int killed = 0;  // the others ended before their kill
  int old = 0, fresh = 0, torn = 0;
  int firstTorn = 0;  // 1-based; 0 when none
  int leftovers = 0;  // runs that left a new file beside the image
  double wholeRunMs = 0;  // median time of a run that is not killed
  bool cleanAfter = false;  // a run that was not killed, after them all, left nothing beside
};

// Makes three whole runs first (each must give the new image) and takes their median
// time; then `runs` runs, each killed after a delay drawn evenly from zero to a little
// more than that time, from `seed`.
KilledRuns RunKilledWrites(const KilledWrite& write, int runs, uint32_t seed);

}  // namespace oxtest
