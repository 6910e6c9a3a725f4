// The linear duplicate count must give exactly the indexes of the direct count: for each
// name, the equal names of the same kind before it. Random multisets of names, with
// names that already end in a suffix-like text.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "common/naming/naming.h"
#include "common/listing/sorted_name_count.h"
#include "disk/plugin/disk_module.h"
#include "disk_write.h"
#include "image_builder.h"
#include "tape/read/entry_name.h"
#include "tape_builder.h"
#include "tape_support.h"
#include "temp_dir.h"

using namespace oxtest;

namespace {

using Named = std::pair<int, std::string>;  // kind, bare name

std::vector<uint32_t> DirectCount(const std::vector<Named>& names) {
  std::vector<uint32_t> indexes;
  for (size_t i = 0; i < names.size(); ++i) {
    uint32_t d = 0;
    for (size_t j = 0; j < i; ++j) d += names[j] == names[i];
    indexes.push_back(d);
  }
  return indexes;
}

std::string WithSuffix(const std::string& bare, uint32_t d) {
  return d ? bare + "[" + std::to_string(d + 1) + "]" : bare;
}

const std::vector<std::string> kPool = {"a", "a[2]", "a[2][2]", "a[3]", "A", "b", "b[10]", "[2]", ""};

}  // namespace

// The sorted count with a hash that collides often (distinct names share runs) and with
// the real one: the same indexes as the direct count.
TEST(DuplicateCount, SortedKeysMatchTheDirectCount) {
  std::mt19937 random(5);
  for (int round = 0; round < 60; ++round) {
    size_t distinct = 1 + random() % (round % 2 ? kPool.size() : 3000);
    size_t count = random() % 1500;
    std::vector<Named> names;
    for (size_t i = 0; i < count; ++i) {
      size_t k = random() % distinct;
      names.push_back({0, k < kPool.size() ? kPool[k] : "n" + std::to_string(k)});
    }
    const bool weak = round % 3 == 0;
    std::vector<ox::NameKey> keys, spare(count);
    for (uint32_t i = 0; i < count; ++i) {
      const std::string& n = names[i].second;
      uint32_t h = ox::NameHash(0, n.data(), static_cast<uint32_t>(n.size()));
      // The weak hash puts its few values in each of the sort's digits.
      keys.push_back({weak ? h % 5 << (h / 5 % 3 * 11) : h, i});
    }
    ox::NameKey* sorted = ox::SortNameKeys(keys.data(), spare.data(), static_cast<uint32_t>(count));
    std::vector<uint32_t> fast(count, 99);
    ox::NumberSortedKeys(
        sorted, static_cast<uint32_t>(count), [&](uint32_t a, uint32_t b) { return names[a] == names[b]; },
        [&](uint32_t item, uint32_t d) { fast[item] = d; });
    ASSERT_EQ(fast, DirectCount(names)) << "round " << round;
  }
}

TEST(DuplicateCount, TapeListingMatchesTheDirectCount) {
  std::mt19937 random(7);
  TempDir dir;
  std::string path = dir / "t.tap";
  for (int round = 0; round < 40; ++round) {
    TapeBuilder tape;
    std::vector<Named> names;     // entries with a header
    std::vector<int> headerless;  // per entry: 0 with a header, else its number
    int blocks = 0;
    for (int i = 0, n = static_cast<int>(random() % 120); i < n; ++i) {
      if (random() % 5 == 0) {
        tape.Data({static_cast<uint8_t>(i)});
        headerless.push_back(++blocks);
        continue;
      }
      // Different headers that name alike: padding bytes that are dropped, and a byte
      // escaped as the text another name holds.
      static const std::vector<std::string> kAlike = {"*", "#2A"};
      const size_t k = random() % (kPool.size() + kAlike.size());
      std::string field = k < kPool.size() ? kPool[k] : kAlike[k - kPool.size()];
      const char pad = " \0\x1F"[random() % 3];
      field.resize(10, pad);
      uint8_t type = static_cast<uint8_t>(random() % 2 ? 3 : 0);
      tape.File(type, field, {1});
      uint8_t header[17] = {type};
      for (size_t c = 0; c < 10; ++c) header[1 + c] = static_cast<uint8_t>(field[c]);
      header[11] = 1;
      ox::NameBuffer bare;
      ASSERT_TRUE(ox::tape::BuildEntryName(header, ox::DefaultNamingMode(), 0, &bare).ok());
      names.push_back({0, bare.text});
      headerless.push_back(0);
    }
    WriteWholeFile(path, tape.bytes());
    std::vector<uint32_t> d = DirectCount(names);
    std::vector<std::string> expected;
    for (size_t i = 0, h = 0; i < headerless.size(); ++i) {
      if (headerless[i]) expected.push_back("headerless" + std::to_string(headerless[i]));
      else expected.push_back(WithSuffix(names[h].second, d[h])), ++h;
    }
    ASSERT_EQ(ListTape(path).names(), expected) << "round " << round;
  }
}

// Directories and files of one directory; a directory name may end in a suffix-like text. Files and directories do not count against each other.
TEST(DuplicateCount, DiskDirectoryMatchesTheDirectCount) {
  std::mt19937 random(3);
  TempDir dir;
  std::string path = dir / "d.mbd";
  const std::string full = "a.3  0000 0000 0000 0000 FF";  // beyond the 26 bytes of a directory name
  for (int round = 0; round < 20; ++round) {
    ImageBuilder b;
    b.AddDirectory(0, 0, "ROOT");
    std::vector<Named> names;
    int directories = 0;
    for (int i = 0, n = static_cast<int>(random() % 60); i < n; ++i) {
      std::string name = kPool[random() % kPool.size()];
      if (random() % 3 == 0 && directories < 200) {
        std::string dirName = random() % 4 == 0 ? full.substr(0, 26) : name.empty() ? "x" : name;
        b.AddDirectory(++directories, 0, dirName);
        names.push_back({1, dirName});
      } else {
        // Files may also name alike from different bytes: a byte escaped as the text another holds.
        static const std::vector<std::string> kAlike = {"*", "#2A"};
        if (random() % 4 == 0) name = kAlike[random() % 2];
        FileSpec f;
        f.name = name.empty() ? "a" : name;
        b.AddFile(0, f);
        ox::ZxHeader h = {};
        h.type = 3;
        for (size_t c = 0; c < 10; ++c) h.name[c] = c < f.name.size() ? f.name[c] : ' ';
        ox::NameBuffer bare;
        ASSERT_TRUE(ox::BuildFileName(h, ox::HeaderExtras{0, 0xFF, 0}, ox::DefaultNamingMode(), 0,
                                      ox::kDiskNameMessages, &bare)
                        .ok());
        names.push_back({0, bare.text});
      }
    }
    WriteWholeFile(path, b.Build());
    std::vector<std::string> listed = ListNames(path, 2);
    // The listing order of files among directories is the disk's own; compare each kind in turn.
    for (int kind : {0, 1}) {
      std::vector<Named> ofKind;
      for (const auto& n : names)
        if (n.first == kind) ofKind.push_back(n);
      std::vector<uint32_t> d = DirectCount(ofKind);
      std::vector<std::string> expected, got;
      for (size_t i = 0; i < ofKind.size(); ++i) expected.push_back(WithSuffix(ofKind[i].second, d[i]));
      for (const std::string& l : listed) {
        bool isDir = !l.empty() && l.back() == '\\';
        if (isDir == (kind == 1)) got.push_back(isDir ? l.substr(0, l.size() - 1) : l);
      }
      ASSERT_EQ(got, expected) << "round " << round << " kind " << kind;
    }
  }
}
