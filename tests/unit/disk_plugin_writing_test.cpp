// PackFiles and DeleteFiles as a host calls them: through the built plugin, with the
// names, sub-paths and folders in this platform's hosts' conventions.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "disk_write.h"
#include "image_builder.h"
#include "listing.h"
#include "new_files.h"
#include "plugins.h"
#include "scoped_current_dir.h"
#include "scoped_read_only_folders.h"
#include "temp_dir.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
constexpr char kSep = '\\';
#else
constexpr char kSep = '/';  // Linux hosts separate with "/" and end folders with it
#endif

std::string Hosted(const std::string& text) {
  std::string t = text;
  for (char& c : t)
    if (c == '/' || c == '\\') c = kSep;
  return t;
}

std::vector<char> Buffer(const std::string& text) {
  std::vector<char> b(text.begin(), text.end());
  b.push_back(0);
  return b;
}

std::vector<std::string> Names(const oxtest::Listing& listing) {
  std::vector<std::string> names;
  for (const oxtest::Listed& e : listing.entries) names.push_back(e.name + (e.directory ? "\\" : ""));
  return names;
}

const char kFields[] = ".3  0003 0000 0000 0000 FF 00";

}  // namespace

TEST(DiskPluginWriting, AddsAndDeletesInTheHostsConventions) {
  const oxhost::Plugin& plugin = oxtest::BuiltPlugin("Vorkel");
  ASSERT_NE(plugin.packFiles, nullptr);
  ASSERT_NE(plugin.deleteFiles, nullptr);
  oxtest::TempDir dir;
  oxtest::ScopedCurrentDir cwd;
  std::string image = dir / "disk.mbd";
  oxtest::ImageBuilder b;
  b.AddDirectory(0, 0, "ROOT");
  oxtest::WriteWholeFile(image, b.Build());
  oxtest::MakeFile(dir / "src/A/f", {1, 2, 3});
  oxtest::MakeFile(dir / "src/g", {4, 5, 6});

  std::vector<char> packed = Buffer(image), src = Buffer(Hosted(dir / "src") + kSep);
  std::vector<char> list = oxtest::NameList({Hosted("A/"), Hosted("A/f")});
  const std::vector<char> given = list;
  ASSERT_EQ(plugin.packFiles(packed.data(), nullptr, src.data(), list.data(), 2), 0);
  EXPECT_EQ(list, given);  // the host's buffer is read, not rewritten
  std::vector<char> sub = Buffer("A"), one = oxtest::NameList({"g"});
  ASSERT_EQ(plugin.packFiles(packed.data(), sub.data(), src.data(), one.data(), 0), 0);
  EXPECT_EQ(Names(oxtest::ListArchive(plugin, image)),
            (std::vector<std::string>{"A\\", "A\\f" + std::string(kFields), "A\\g" + std::string(kFields)}));

  std::vector<char> gone = oxtest::NameList({Hosted("A/*.*")});
  ASSERT_EQ(plugin.deleteFiles(packed.data(), gone.data()), 0);
  EXPECT_TRUE(oxtest::ListArchive(plugin, image).entries.empty());
}

namespace {

#ifndef _WIN32
struct FileId {
  ino_t inode = 0;
  mode_t mode = 0;
};
FileId IdOf(const std::string& path) {
  struct stat st = {};
  stat(path.c_str(), &st);
  return FileId{st.st_ino, st.st_mode & 07777};
}
#endif

}  // namespace

// What a user expects of the image file survives a write: a write replaces the file
// (where the folder allows) and removes what crashed writes left; through a link the
// file it leads to is replaced, with its mode; where the folder takes no new file, the
// file is written over.
TEST(DiskPluginWriting, TheImageFileStaysWhatTheUserMadeIt) {
  const oxhost::Plugin& plugin = oxtest::BuiltPlugin("Vorkel");
  enum class Way { kReplaced, kThroughALink, kReadOnlyFolder };
  for (Way way : {Way::kReplaced, Way::kThroughALink, Way::kReadOnlyFolder}) {
    SCOPED_TRACE(static_cast<int>(way));
#ifdef _WIN32
    if (way == Way::kThroughALink) continue;  // making links needs rights a user may lack there
#endif
    oxtest::TempDir dir;
    oxtest::ScopedCurrentDir cwd;
    const std::string image = dir / "disk.mbd", link = dir / "link.mbd";
    oxtest::ImageBuilder b;
    b.AddDirectory(0, 0, "ROOT");
    oxtest::WriteWholeFile(image, b.Build());
    oxtest::MakeFile(dir / "src/g", {4, 5, 6});
    for (const char* left : {"disk.mbd.oxwen.tmp", "disk.mbd.oxwen-3.tmp", "disk.mbd.oxwen.tmp.mine"})
      oxtest::WriteWholeFile(dir / left, {1});
    std::string written = image;
#ifndef _WIN32
    chmod(image.c_str(), 0640);
    if (way == Way::kThroughALink) {
      fs::create_symlink("disk.mbd", link);
      written = link;
    }
    const FileId before = IdOf(image);
#endif
    std::optional<oxtest::ScopedReadOnlyFolders> readOnly;
    if (way == Way::kReadOnlyFolder) readOnly.emplace();
    std::vector<char> packed = Buffer(written), src = Buffer(Hosted(dir / "src") + kSep);
    std::vector<char> list = oxtest::NameList({"g"});
    ASSERT_EQ(plugin.packFiles(packed.data(), nullptr, src.data(), list.data(), 0), 0);
    EXPECT_EQ(Names(oxtest::ListArchive(plugin, image)), std::vector<std::string>{"g" + std::string(kFields)});
    // The folder seam stands for a folder nothing can be removed from either.
    EXPECT_EQ(oxtest::NewFilesBeside(image), way == Way::kReadOnlyFolder
                                                 ? (std::vector<std::string>{"disk.mbd.oxwen-3.tmp", "disk.mbd.oxwen.tmp"})
                                                 : std::vector<std::string>{});
    EXPECT_TRUE(fs::exists(dir / "disk.mbd.oxwen.tmp.mine"));
#ifndef _WIN32
    const FileId after = IdOf(image);
    EXPECT_EQ(after.inode != before.inode, way != Way::kReadOnlyFolder);
    EXPECT_EQ(after.mode, 0640u);
    if (way == Way::kThroughALink) {
      EXPECT_TRUE(fs::is_symlink(link));
    }
#endif
  }
}

#ifndef _WIN32
// A new image through the plugin: its dialog answers with the settings (none are stored
// here: row 0, not bootable) and saves them beside the plugin.
TEST(DiskPluginWriting, MakesANewImageWhereNoFileIs) {
  oxtest::TempDir dir;
  oxtest::ScopedCurrentDir cwd;
  std::string copy = dir / (std::string("Vorkel") + OX_PLUGIN_SUFFIX);
  fs::copy_file(oxtest::BuiltPluginPath("Vorkel"), copy);
  oxhost::Plugin plugin;
  ASSERT_EQ(plugin.Load(copy), "");
  std::string image = dir / "new.mbd";
  std::vector<char> packed = Buffer(image), src = Buffer(dir.path() + "/");
  char empty[2] = {0, 0};
  EXPECT_EQ(plugin.packFiles(packed.data(), nullptr, src.data(), empty, 0), 0);
  EXPECT_EQ(fs::file_size(image), 1804u * 1024);
  EXPECT_TRUE(fs::exists(dir / "Oxwen.cfg"));
  oxtest::Listing listing = oxtest::ListArchive(plugin, image);
  EXPECT_EQ(listing.openResult, 0);
  EXPECT_TRUE(listing.entries.empty());
  EXPECT_TRUE(oxtest::NewFilesBeside(image).empty());
}
#endif
