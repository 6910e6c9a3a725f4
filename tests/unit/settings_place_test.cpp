// Both plugins as a host drives them: where "Save && Apply" of the options dialog stores the
// settings when the plugin's folder is read-only, before and after the host names its own
// settings file, and that a plugin whose folder holds Oxwen.cfg keeps it.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "common/host/host_api.h"
#include "common/settings/settings.h"
#include "platform/module.h"
#include "plugin.h"
#include "plugins.h"
#include "scoped_env.h"
#include "scoped_read_only_folders.h"
#include "temp_dir.h"

#ifdef _WIN32
#include <windows.h>

#include "dialog_template.h"
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;
using ox::host::DefaultParamsRecord;

using oxtest::kSep;

namespace {

// A copy of the built plugin in a folder of the test's, loaded by path; unloaded at the end.
struct PluginCopy : oxhost::Plugin {
  PluginCopy(const std::string& name, const std::string& folder) {
    fs::create_directories(folder);
    std::string path = folder + kSep + name + OX_PLUGIN_SUFFIX;
    fs::copy_file(oxtest::BuiltPluginPath(name), path);
    error = Load(path);
  }
  ~PluginCopy() {
    if (module) plat::UnloadModule(module);
  }
  std::string error;

  void Give(DefaultParamsRecord* record) const { packSetDefaultParams(record); }
  void Give(const std::string& hostFile) const {
    DefaultParamsRecord record = {};
    record.size = sizeof record;
    record.interfaceVersionLow = 10;
    record.interfaceVersionHigh = 2;
    strcpy(record.hostSettingsFile, hostFile.c_str());
    packSetDefaultParams(&record);
  }

  // "Save && Apply" in the options dialog, without changes.
  void SaveOptions(const std::string& name) const {
#ifdef _WIN32
    std::string caption = name + " options";
    std::thread user([&] {
      if (auto dialog = static_cast<HWND>(oxtest::WaitForDialog(caption.c_str())))
        SendMessageA(GetDlgItem(dialog, 102), BM_CLICK, 0, 0);
    });
    configurePacker(nullptr, nullptr);
    user.join();
#else
    (void)name;
    oxtest::ScopedEnv script("OXWEN_DIALOG_SCRIPT", "102:click=102");
    configurePacker(nullptr, nullptr);
#endif
  }
};

ox::NamingMode StoredNaming(const std::string& config) {
  ox::NamingMode mode = ox::DefaultNamingMode();
  ox::LoadSettings(config.c_str(), &mode);
  return mode;
}

class SettingsPlace : public testing::TestWithParam<std::string> {
 protected:
  oxtest::TempDir dir_;
  oxtest::ScopedEnv home_{"HOME", (dir_ / "home").c_str()};  // without a .config yet
  oxtest::ScopedEnv xdg_{"XDG_CONFIG_HOME", nullptr};
  const std::string userConfig_ = dir_ / "home" + kSep + ".config" + kSep + "oxwen" + kSep + "Oxwen.cfg";
};

}  // namespace

TEST_P(SettingsPlace, AReadOnlyPluginFolderSavesWhereTheUserCanWrite) {
  const std::string& name = GetParam();
  oxtest::ScopedReadOnlyFolders readOnly;
  PluginCopy plugin(name, dir_ / "plugin");
  ASSERT_EQ(plugin.error, "");
  ASSERT_NE(plugin.packSetDefaultParams, nullptr);
  const std::string beside = dir_ / "plugin" + kSep + "Oxwen.cfg";
#ifdef _WIN32
  const std::string withoutHost = beside;  // Windows knows no other place
#else
  const std::string withoutHost = userConfig_;
#endif

  // Before the host names its settings file.
  plugin.SaveOptions(name);
  EXPECT_TRUE(fs::exists(withoutHost));
  fs::remove(withoutHost);

  // Records the plugin cannot use leave the choice as it was.
  plugin.Give(nullptr);
  DefaultParamsRecord bad = {};
  bad.size = sizeof bad - 1;
  strcpy(bad.hostSettingsFile, (dir_ / "small" + kSep + "fm.ini").c_str());
  plugin.Give(&bad);
  bad.size = sizeof bad;
  memset(bad.hostSettingsFile, 'u', sizeof bad.hostSettingsFile);
  plugin.Give(&bad);
  plugin.Give("");
  plugin.Give("host.ini");
  plugin.SaveOptions(name);
  EXPECT_TRUE(fs::exists(withoutHost));
  EXPECT_FALSE(fs::exists(dir_ / "small"));
  // The folder only counts as read-only: a file the save made there would now win.
  fs::remove(withoutHost);

  // The host's settings folder, made when it is missing.
  const std::string hostFolder = dir_ / "host" + kSep + "settings";
  plugin.Give(hostFolder + kSep + "host.ini");
  plugin.SaveOptions(name);
  EXPECT_TRUE(fs::exists(hostFolder + kSep + "Oxwen.cfg"));

  // Settings already in another host's folder are read from there when it is named.
  const std::string otherHost = dir_ / "other", otherConfig = otherHost + kSep + "Oxwen.cfg";
  fs::create_directories(otherHost);
  ox::NamingMode decimal = ox::DefaultNamingMode();
  decimal.ParamsInDecimal = 1;
  strcpy(decimal.FieldPrefix[5], "at");
  ox::SaveSettings(otherConfig.c_str(), &decimal);
  plugin.Give(otherHost + kSep + "fm.ini");
  plugin.SaveOptions(name);  // stores the live naming, which must be the one read
  EXPECT_FALSE(ox::NamingModesDiffer(StoredNaming(otherConfig), decimal));
  if (withoutHost != beside) {
    EXPECT_FALSE(fs::exists(beside)) << "the read-only folder got a file";
  }
}

TEST_P(SettingsPlace, APluginFolderHoldingTheFileKeepsIt) {
  const std::string& name = GetParam();
  const std::string beside = dir_ / "plugin" + kSep + "Oxwen.cfg";
  fs::create_directories(dir_ / "plugin");
  std::ofstream(beside) << "[vorkel]\n";
  oxtest::ScopedReadOnlyFolders readOnly;
  PluginCopy plugin(name, dir_ / "plugin");
  ASSERT_EQ(plugin.error, "");
  plugin.Give(dir_ / "host" + kSep + "host.ini");
  plugin.SaveOptions(name);
  std::ifstream in(beside);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(text.find("FileNamingMode="), std::string::npos) << text;
  EXPECT_FALSE(fs::exists(dir_ / "host"));
  EXPECT_FALSE(fs::exists(userConfig_));
}

#ifndef _WIN32
// A folder that really cannot be written, for a user other than root (whom modes do not stop).
TEST_P(SettingsPlace, AFolderWithoutWritePermission) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
  const std::string& name = GetParam();
  const std::string folder = dir_ / "plugin";
  fs::create_directories(folder);
  fs::copy_file(oxtest::BuiltPluginPath(name), folder + kSep + name + OX_PLUGIN_SUFFIX);
  chmod(folder.c_str(), 0555);
  {
    oxhost::Plugin plugin;
    ASSERT_EQ(plugin.Load(folder + kSep + name + OX_PLUGIN_SUFFIX), "");
    oxtest::ScopedEnv script("OXWEN_DIALOG_SCRIPT", "102:click=102");
    plugin.configurePacker(nullptr, nullptr);
    plat::UnloadModule(plugin.module);
  }
  chmod(folder.c_str(), 0755);
  EXPECT_TRUE(fs::exists(userConfig_));
  EXPECT_FALSE(fs::exists(folder + kSep + "Oxwen.cfg"));
}
#endif

INSTANTIATE_TEST_SUITE_P(Plugins, SettingsPlace, testing::Values("Vorkel", "Nalmet"),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });
