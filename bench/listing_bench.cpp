// Opening, listing and testing generated tapes (plain and archival), disk directories and
// TR-DOS disks and archives through the plugins as a host loads them, beside the floor: a
// plain walk over the mapped tape that XORs every block. `--short` runs the smallest cases once (for CI);
// `--write-images DIR` writes the images whose listing memory scripts/bench.sh measures;
// `--write-tape PATH N` a tape of N entries.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_files.h"
#include "plugin.h"
#include "platform/file.h"

namespace {

// The loaded flag is set even when loading fails, so the error prints once and Run then sees a
// null openArchive and skips; the bool picks slot 1 for the tape plugin.
oxhost::Plugin& Loaded(bool tape) {
  static oxhost::Plugin plugins[2];
  static bool loaded[2] = {false, false};
  if (!loaded[tape]) {
    std::string error = plugins[tape].Load(oxbench::PluginPath(tape));
    if (!error.empty()) fprintf(stderr, "%s\n", error.c_str());
    loaded[tape] = true;
  }
  return plugins[tape];
}

// Open, every header with the given operation, close: the entries seen.
uint32_t Walk(oxhost::Plugin& plugin, const std::string& path, int operation, bool* failed) {
  // The record points at this terminated copy of the path, which lives until Walk returns.
  std::vector<char> name(path.begin(), path.end());
  name.push_back(0);
  ox::host::OpenArchiveRecord open = {};
  open.archiveName = name.data();
  // Listing (kSkip) opens with mode 0, any other operation with mode 1.
  open.openMode = operation == ox::host::kSkip ? 0 : 1;
  void* handle = plugin.openArchive(&open);
  if (!handle) {
    *failed = true;
    return 0;
  }
  uint32_t seen = 0;
  ox::host::HeaderRecord h;
  // Any result but 0 ends the walk; each header read is followed by processFile with no
  // destination, and a failed call marks the walk without stopping it.
  while (plugin.readHeader(handle, &h) == 0) {
    ++seen;
    if (plugin.processFile(handle, operation, nullptr, nullptr) != 0) *failed = true;
  }
  if (plugin.closeArchive(handle) != 0) *failed = true;
  return seen;
}

// Inverting the iteration-invariant rate gives time per entry: 100000 entries in 5 ms per
// iteration show as 50 ns.
void Count(benchmark::State& state, uint32_t entries) {
  state.counters["entries"] = entries;
  state.counters["ns_per_entry"] = benchmark::Counter(
      static_cast<double>(entries), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// range(0) is the entry count and a nonzero range(1) the shared name; the image is generated
// before the timed loop, so writing it is never timed.
void Run(benchmark::State& state, oxbench::Image kind, int operation) {
  const uint32_t entries = static_cast<uint32_t>(state.range(0));
  const std::string& path = oxbench::GeneratedImage(kind, entries, state.range(1) != 0);
  oxhost::Plugin& plugin = Loaded(kind == oxbench::Image::kTape || kind == oxbench::Image::kArchivalTape);
  if (!plugin.openArchive) {
    state.SkipWithError("plugin not loaded");
    return;
  }
  for (auto _ : state) {
    bool failed = false;
    // The walk must see exactly the generated count, so an entry lost or added fails the row as
    // surely as a failed call.
    if (Walk(plugin, path, operation, &failed) != entries || failed) state.SkipWithError("walk failed");
  }
  Count(state, entries);
}

void TapeList(benchmark::State& state) { Run(state, oxbench::Image::kTape, ox::host::kSkip); }
void TapeTest(benchmark::State& state) { Run(state, oxbench::Image::kTape, ox::host::kTest); }
void TzxList(benchmark::State& state) { Run(state, oxbench::Image::kArchivalTape, ox::host::kSkip); }
void TzxTest(benchmark::State& state) { Run(state, oxbench::Image::kArchivalTape, ox::host::kTest); }
void DiskList(benchmark::State& state) { Run(state, oxbench::Image::kDisk, ox::host::kSkip); }
void TrdList(benchmark::State& state) { Run(state, oxbench::Image::kTrd, ox::host::kSkip); }
void SclList(benchmark::State& state) { Run(state, oxbench::Image::kScl, ox::host::kSkip); }

// The least any listing must do: open and map the file, walk the length words, XOR
// every block, unmap and close.
void TapeFloor(benchmark::State& state) {
  const uint32_t entries = static_cast<uint32_t>(state.range(0));
  const std::string& path = oxbench::GeneratedImage(oxbench::Image::kTape, entries, false);
  for (auto _ : state) {
    plat::Handle file, mapping;
    uint8_t* view = nullptr;
    uint64_t size = 0;
    if (!plat::OpenFile(path.c_str(), plat::kAccessRead, plat::kShareRead, plat::Disposition::kOpenExisting, 0,
                        &file) ||
        !plat::GetFileSize(file, &size) || !plat::CreateMapping(file, false, &mapping) ||
        !plat::MapView(mapping, false, &view)) {
      state.SkipWithError("map failed");
      break;
    }
    uint32_t blocks = 0;
    uint8_t sum = 0;
    // Blocks are found by their length words alone: the first sits at 0 with length 19, so the
    // data block's word is at 21; the walk ends when fewer than two bytes remain.
    for (uint64_t pos = 0; pos + 2 <= size; ++blocks) {
      uint32_t length = view[pos] | view[pos + 1] << 8;
      const uint8_t* block = view + pos + 2;
      // A length word that runs past the end is read only as far as the file goes.
      for (uint32_t i = 0; i < length && pos + 2 + i < size; ++i) sum ^= block[i];
      pos += 2 + length;
    }
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(blocks);
    plat::UnmapView(mapping, view);
    plat::CloseMapping(mapping);
    plat::CloseFile(file);
  }
  Count(state, entries);
}

// Six rows, each {entries, same}: 10000, 100000 and 1000000 with distinct names, then the same
// counts with one name.
void TapeSizes(benchmark::internal::Benchmark* b) {
  for (int same : {0, 1})
    for (int entries : {10000, 100000, 1000000}) b->Args({entries, same});
}

void DiskSizes(benchmark::internal::Benchmark* b) {
  for (int same : {0, 1})
    for (int entries : {1000, 10000, 60000}) b->Args({entries, same});
  // As many files as a full TR-DOS disk and a full SCL archive hold, for their rows.
  for (int entries : {128, 255}) b->Args({entries, 0});
}

// Writes the images whose listing memory scripts/bench.sh measures.
int WriteImages(const std::string& dir) {
  // Writes 12 files into an existing DIR: .tap and .tzx at 10 and 1000000 entries, .mbd at 10 and
  // 60000, each with both name choices; write failures go unreported and the result is always 0.
  for (bool same : {false, true}) {
    const char* kind = same ? "same" : "distinct";
    for (uint32_t n : {10u, 1000000u}) {
      oxbench::WriteTape(dir + "/" + kind + std::to_string(n) + ".tap", n, same);
      oxbench::WriteArchivalTape(dir + "/" + kind + std::to_string(n) + ".tzx", n, same);
    }
    for (uint32_t n : {10u, 60000u}) oxbench::WriteDisk(dir + "/" + kind + std::to_string(n) + ".mbd", n, same);
  }
  return 0;
}

}  // namespace

BENCHMARK(TapeFloor)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(TapeList)->Apply(TapeSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(TapeTest)->Apply(TapeSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(TzxList)->Apply(TapeSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(TzxTest)->Apply(TapeSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(DiskList)->Apply(DiskSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(TrdList)->Args({128, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(SclList)->Args({255, 0})->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  // The writer modes are checked before the library sees the arguments; a count that is not a
  // number gives a tape of 0 entries.
  if (argc == 3 && strcmp(argv[1], "--write-images") == 0) return WriteImages(argv[2]);
  if (argc == 4 && strcmp(argv[1], "--write-tape") == 0) {
    oxbench::WriteTape(argv[2], static_cast<uint32_t>(strtoul(argv[3], nullptr, 10)), false);
    return 0;
  }
  std::vector<char*> args(argv, argv + argc);
  // Static and non-const because the library takes char* arguments; it keeps tape and tzx rows at
  // 10000, disk rows at 1000 and every TRD and SCL row, and the trailing (/|$) keeps
  // "TapeList/100000/0" out.
  static char filter[] = "--benchmark_filter=^((Tape|Tzx)[A-Za-z]*/10000|Disk[A-Za-z]*/1000|(Trd|Scl)List/[0-9]+)(/|$)";
  // A tiny minimum time makes each row run about one iteration.
  static char once[] = "--benchmark_min_time=0.000001";
  bool shortRun = argc >= 2 && strcmp(argv[1], "--short") == 0;
  if (shortRun) {
    // --short is removed so the library does not reject it as unrecognized.
    args.erase(args.begin() + 1);
    args.push_back(filter);
    args.push_back(once);
  }
  int n = static_cast<int>(args.size());
  benchmark::Initialize(&n, args.data());
  if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
