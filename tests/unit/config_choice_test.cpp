// Where Oxwen.cfg is kept: beside the module when it may be, else in the host's settings
// folder, else in the user's settings folder (POSIX), else beside the module all the same.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "common/settings/config_choice.h"
#include "platform/folder_access.h"
#include "scoped_env.h"
#include "scoped_read_only_folders.h"
#include "temp_dir.h"

using namespace ox;
namespace fs = std::filesystem;

using oxtest::kSep;

namespace {

std::string Chosen(const std::string& beside, const char* hostFile, ConfigPlace* place = nullptr) {
  char path[kPathBufferSize];
  ConfigPlace p = ChooseConfigFile(beside.c_str(), hostFile, path);
  if (place) *place = p;
  return path;
}

}  // namespace

TEST(ConfigChoice, FollowsTheRuleInItsOrder) {
  oxtest::TempDir dir;
  const std::string module = dir / "plugins", beside = module + kSep + "Oxwen.cfg";
  fs::create_directories(module);
  const std::string hostFile = dir / "host" + kSep + "settings.ini";
  const std::string xdg = dir / "xdg", home = dir / "home";
  oxtest::ScopedEnv setHome("HOME", home.c_str());
  // 1016 characters: no room for Oxwen.cfg within 1023.
  const std::string longFolder = "C:" + kSep + std::string(1013, 'h') + kSep;
  const std::string longXdg = "/" + std::string(1013, 'x');
#ifdef _WIN32
  // Windows has no user's settings folder for this: without the host's, the file stays beside.
  const std::string inXdg = beside, inHomeConfig = beside, inHost = dir / "host" + kSep + "Oxwen.cfg";
#else
  const std::string inXdg = xdg + "/oxwen/Oxwen.cfg", inHomeConfig = home + "/.config/oxwen/Oxwen.cfg";
  const std::string inHost = dir / "host" + kSep + "Oxwen.cfg";
#endif
  struct Row {
    const char* what;
    bool readOnly;
    bool fileBeside;
    const char* xdgValue;  // null: unset
    std::string host;      // "": none
    std::string expected;
  };
  const Row rows[] = {
      {"writable folder", false, false, xdg.c_str(), hostFile, beside},
      {"read-only folder holding the file", true, true, xdg.c_str(), hostFile, beside},
      {"read-only folder, host's file named", true, false, xdg.c_str(), hostFile, inHost},
      {"read-only folder, no host's file", true, false, xdg.c_str(), "", inXdg},
      {"XDG_CONFIG_HOME unset", true, false, nullptr, "", inHomeConfig},
      {"XDG_CONFIG_HOME empty", true, false, "", "", inHomeConfig},
      {"XDG_CONFIG_HOME relative", true, false, "relative/config", "", inHomeConfig},
      {"host's folder too long", true, false, xdg.c_str(), longFolder + "fm.ini", inXdg},
      {"XDG folder too long", true, false, longXdg.c_str(), "", beside},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    fs::remove(beside);
    if (r.fileBeside) std::ofstream(beside) << "[vorkel]\n";
    oxtest::ScopedEnv setXdg("XDG_CONFIG_HOME", r.xdgValue);
    std::optional<oxtest::ScopedReadOnlyFolders> readOnly;
    if (r.readOnly) readOnly.emplace();
    EXPECT_EQ(Chosen(beside, r.host.empty() ? nullptr : r.host.c_str()), r.expected);
  }
  // A module whose own path left no room for the file beside it takes the next rule.
  oxtest::ScopedEnv setXdg("XDG_CONFIG_HOME", xdg.c_str());
  ConfigPlace place;
  EXPECT_EQ(Chosen("", hostFile.c_str(), &place), inHost);
  EXPECT_EQ(place, ConfigPlace::kHostFolder);
#ifdef _WIN32
  EXPECT_EQ(Chosen("", nullptr), "");
#else
  EXPECT_EQ(Chosen("", nullptr, &place), inXdg);
  EXPECT_EQ(place, ConfigPlace::kUserFolder);
#endif
  // Choosing makes nothing; the first save makes the folders.
  EXPECT_FALSE(fs::exists(dir / "host"));
  EXPECT_FALSE(fs::exists(xdg));
  EXPECT_FALSE(fs::exists(home));
}

TEST(ConfigChoice, TakesOnlyAUsableHostRecord) {
  host::DefaultParamsRecord record = {};
  record.size = sizeof record;
  record.interfaceVersionLow = 10;
  record.interfaceVersionHigh = 2;
  strcpy(record.hostSettingsFile, "C:\\fm\\host.ini");
  EXPECT_STREQ(HostSettingsFile(&record), "C:\\fm\\host.ini");
  strcpy(record.hostSettingsFile, "/home/u/.config/fm/fm.xml");
  EXPECT_STREQ(HostSettingsFile(&record), "/home/u/.config/fm/fm.xml");
  record.size = sizeof record + 16;  // a later host's larger record
  EXPECT_NE(HostSettingsFile(&record), nullptr);

  EXPECT_EQ(HostSettingsFile(nullptr), nullptr);
  host::DefaultParamsRecord bad = record;
  bad.size = sizeof bad - 1;
  EXPECT_EQ(HostSettingsFile(&bad), nullptr) << "record too small";
  bad = record;
  memset(bad.hostSettingsFile, 'a', sizeof bad.hostSettingsFile);
  bad.hostSettingsFile[0] = '\\';
  EXPECT_EQ(HostSettingsFile(&bad), nullptr) << "not terminated";
  bad = record;
  bad.hostSettingsFile[0] = 0;
  EXPECT_EQ(HostSettingsFile(&bad), nullptr) << "empty";
  strcpy(bad.hostSettingsFile, "host.ini");
  EXPECT_EQ(HostSettingsFile(&bad), nullptr) << "no folder";
}

TEST(FolderAccess, ProbesWithoutLeavingAnythingAndMakesFolders) {
  oxtest::TempDir dir;
  EXPECT_TRUE(plat::FolderWritable(dir.path().c_str()));
  EXPECT_TRUE(plat::FolderWritable((dir.path() + kSep).c_str()));
  EXPECT_TRUE(fs::is_empty(dir.path()));
  EXPECT_FALSE(plat::FolderWritable((dir / "missing").c_str()));
  {
    oxtest::ScopedReadOnlyFolders readOnly;
    EXPECT_FALSE(plat::FolderWritable(dir.path().c_str()));
  }
  const std::string file = dir / "a" + kSep + "b" + kSep + "c" + kSep + "Oxwen.cfg";
  EXPECT_TRUE(plat::MakeFoldersFor(file.c_str()));
  EXPECT_TRUE(fs::is_directory(dir / "a" + kSep + "b" + kSep + "c"));
  EXPECT_FALSE(fs::exists(file));
  EXPECT_TRUE(plat::MakeFoldersFor(file.c_str()));  // already there
#ifndef _WIN32
  // Settings folders made for the user alone.
  EXPECT_EQ(fs::status(dir / "a").permissions() & fs::perms::all, fs::perms::owner_all);
  // Where a file stands in the way, no folder can be made.
  std::ofstream(dir / "plain") << "x";
  EXPECT_FALSE(plat::MakeFoldersFor((dir / "plain/sub/Oxwen.cfg").c_str()));
#endif
}
