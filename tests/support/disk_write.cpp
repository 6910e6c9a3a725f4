/*
 * Runs the disk plugin's pack and delete operations the way the host calls them, with backslash
 * paths and NUL-ended name lists. Pack and Delete capture standard error around the call and keep
 * only the message-box texts next to the returned code. ListNames opens the image through the
 * reading side, collects each entry's path and closes it again. MakeFile, Numbered and FatOf
 * prepare source files and look at raw image bytes.
 */
#include "common/exports/export_layer.h"
#include "disk_write.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>

#include "common/base/bytes.h"
#include "disk/write/delete_files.h"
#include "disk/read/disk_image.h"
#include "disk/tree/entry_listing.h"
#include "disk/tree/tree_node.h"
#include "disk/write/pack_files.h"
#include "platform/file.h"

namespace oxtest {

std::string HostForm(const std::string& path) {
  std::string p = path;
  for (char& c : p)
    if (c == '/') c = '\\';
  return p;
}

// {"a","bc"} gives a\0bc\0\0. An empty vector gives a single NUL, which is an empty list.
std::vector<char> NameList(const std::vector<std::string>& names) {
  std::vector<char> list;
  for (const std::string& n : names) {
    list.insert(list.end(), n.begin(), n.end());
    list.push_back(0);
  }
  list.push_back(0);
  return list;
}

ox::disk::DiskModule ModuleIn(const TempDir& dir, int view) {
  ox::disk::DiskModule m;
  m.settings.DirStructViewMode = view;
  std::string config = HostForm(dir / "Oxwen.cfg"), boots = HostForm(dir / "boots") + "\\";
  // At most size - 1 bytes are copied, so the field's last byte is never written. A longer path is
  // cut.
  strncpy(m.paths.ConfigFilePath, config.c_str(), sizeof m.paths.ConfigFilePath - 1);
  strncpy(m.paths.BootsDirPath, boots.c_str(), sizeof m.paths.BootsDirPath - 1);
  return m;
}

void PrintTo(const Outcome& o, std::ostream* os) { *os << "{" << o.code << ", \"" << o.shown << "\"}"; }

namespace {

// Message boxes reach standard error in test runs; only their texts are kept.
std::string ShownTexts(const std::string& captured) {
  std::string texts;
  const std::string title = "Vorkel Error: ";
  // Each title starts one text, which runs up to the next line feed. 'Vorkel Error: Full\n' gives
  // 'Full\n'. If the last title has no line feed after it, end is npos and substr takes the rest.
  for (size_t at = captured.find(title); at != std::string::npos; at = captured.find(title, at)) {
    at += title.size();
    size_t end = captured.find('\n', at);
    texts += captured.substr(at, end - at) + "\n";
  }
  return texts;
}

}  // namespace

Outcome Pack(ox::disk::DiskModule& module, const std::string& image, const std::string& srcDir,
             const std::vector<std::string>& names, int flags, const char* subPath) {
  std::string packed = HostForm(image), src = HostForm(srcDir);
  std::vector<char> list = NameList(names);
  // Capture starts just before the call, so only the operation's messages are kept.
  testing::internal::CaptureStderr();
  int code = ox::FinishExport(ox::disk::PackFiles(packed.c_str(), subPath, src.c_str(), list.data(), flags, module));
  return Outcome{code, ShownTexts(testing::internal::GetCapturedStderr())};
}

Outcome Delete(const ox::disk::DiskModule& module, const std::string& image, const std::vector<std::string>& names) {
  std::string packed = HostForm(image);
  std::vector<char> list = NameList(names);
  testing::internal::CaptureStderr();
  int code = ox::FinishExport(ox::disk::DeleteFiles(packed.c_str(), list.data(), module.settings));
  return Outcome{code, ShownTexts(testing::internal::GetCapturedStderr())};
}

std::vector<std::string> ListNames(const std::string& image, int view) {
  ox::DiskSettings settings = ox::DefaultDiskSettings();
  settings.DirStructViewMode = view;
  // A NUL-ended copy of the path, handed to OpenArchive as a char pointer.
  std::vector<char> name(image.begin(), image.end());
  name.push_back(0);
  std::vector<std::string> names;
  ox::disk::DiskImage* opened = nullptr;
  // A failed open is recorded as a test failure and gives an empty list.
  EXPECT_EQ(ox::FinishExport(ox::disk::OpenArchive(name.data(), settings, &opened)), 0) << image;
  if (!opened) return names;
  for (uint32_t i = 0; i < opened->listing.entries.count(); ++i) {
    const auto& listed = opened->listing.entries[i];
    // Directories get a trailing backslash so tests can tell them from files.
    names.push_back(std::string(listed.path) + (listed.node->isDirectory ? "\\" : ""));
  }
  ox::FinishExport(ox::disk::CloseArchive(opened));
  return names;
}

void MakeFile(const std::string& path, const std::vector<uint8_t>& bytes, int64_t unixTime) {
  namespace fs = std::filesystem;
  // The path is UTF-8, as the platform layer takes it.
  const fs::path file(std::u8string(path.begin(), path.end()));
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<std::streamsize>(bytes.size()));
  // When unixTime is 0, the file keeps the time the write gave it.
  if (unixTime) {
    plat::Handle file;
    ASSERT_TRUE(plat::OpenFile(path.c_str(), plat::kAccessWrite, plat::kShareNone, plat::Disposition::kOpenExisting,
                               0, &file));
    // unixTime is scaled by 10000000 and offset, so unixTime 1 gives 116444736010000000.
    plat::SetFileLastWriteTime(file, 116444736000000000ULL + static_cast<uint64_t>(unixTime) * 10000000ULL);
    plat::CloseFile(file);
  }
}

std::string Numbered(const char* prefix, int n) {
  std::string text = prefix;
  text += std::to_string(n);
  return text;
}

// Reads the 16-bit entry at byte 2048 + 2 × sector, so sector 3 reads bytes 2054 and 2055.
uint16_t FatOf(const std::vector<uint8_t>& image, uint32_t sector) { return ox::ReadU16(image.data() + 2048 + 2 * sector); }

}  // namespace oxtest
