// Both plugins' options dialogs share the naming part (two check boxes, six prefix boxes,
// the restart hint, Cancel and "Save && Apply"); the disk dialog adds the directory view.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <type_traits>

#include "common/settings/settings.h"
#include "disk/plugin/options_dialog.h"
#include "fake_controls.h"
#include "platform/profile.h"
#include "tape/plugin/options_dialog.h"
#include "temp_dir.h"

using namespace ox;
using oxtest::FakeControls;

namespace {

// Control ids, as the resource scripts lay them out.
constexpr int kSave = 102;
// The dialog ends with the id of the button that closed it as its result, so the Cancel test
// expects 2 and the Save and Apply tests expect 102.
constexpr int kCancel = 2;
constexpr int kAbout = 101;
constexpr int kConfigPath = 1004;
constexpr int kDecimal = 1008;
constexpr int kHint = 1011;
constexpr int kFirstPrefix = 1015;  // to 1020: FieldPrefix 0 to 5
// The bound is inclusive, so loops visit six boxes, 1015 to 1020; box 1017 shows FieldPrefix[2]
// and box 1020 shows FieldPrefix[5], as the stored-settings test checks.
constexpr int kLastPrefix = 1020;
// The two directory-view radio buttons and a check box that the dialog enables in the tree view
// and clears in the simple view; only the disk dialog has them.
constexpr int kSimpleView = 1001;
constexpr int kTreeView = 1002;
constexpr int kEnterDirectoryZero = 1013;

// The hint box holds this text while any control differs from the live settings, and is empty when
// they match again.
const std::string kRestartHint =
    "It is recommended to restart all instances of Total Commander to fully apply new Vorkel and Nalmet settings!";

// What differs between the plugins' dialogs.
struct DiskPlugin {
  using Settings = DiskSettings;
  using Dialog = disk::OptionsDialog;
  // The about box text is compared whole, leading newline included.
  static constexpr const char* kAboutText = "\nVorkel 0.50 (30-Jun-2010)";
  // The variable-gap check box has a different id in each plugin's dialog, so tests use
  // TypeParam::kGap instead of a shared constant.
  static constexpr int kGap = 1012;
  static Settings Defaults() { return DefaultDiskSettings(); }
  static NamingMode& Naming(Settings& s) { return s.Naming; }
  // The disk dialog takes the live settings by reference and the tape dialog takes a pointer, so
  // OpenDialog passes Plugin::Live(live) to whichever constructor applies.
  static Settings& Live(Settings& s) { return s; }
};

struct TapePlugin {
  using Settings = NamingMode;
  using Dialog = tape::TapeOptionsDialog;
  static constexpr const char* kAboutText = "\nNalmet 0.24 (03-Mar-2010)";
  static constexpr int kGap = 1010;
  static Settings Defaults() { return DefaultNamingMode(); }
  static NamingMode& Naming(Settings& s) { return s; }
  static Settings* Live(Settings& s) { return &s; }
};

// Reads the configuration file byte for byte, so tests can search its raw text for keys the dialog
// must not remove.
std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A dialog over live settings read from a configuration file in a folder of the test's own
// (no file: the defaults stay), shown on fake controls.
template <class Plugin>
struct OpenDialog {
  using Settings = typename Plugin::Settings;

  // Members are set up in declaration order (config, then live with defaults, then the dialog
  // bound to both). Only then does the body load the file into live and call OnInit, so the
  // controls show the stored values.
  explicit OpenDialog(const std::string& config) : config(config) {
    LoadSettings(config.c_str(), &live);
    dialog.OnInit(c);
  }
  // A reference into live, so tests see exactly what Save and Apply wrote back.
  NamingMode& naming() { return Plugin::Naming(live); }

  std::string config;
  Settings live = Plugin::Defaults();
  // The dialog keeps the address of live and the character data of config, which is why both are
  // declared above it and are initialized before it.
  typename Plugin::Dialog dialog{Plugin::Live(live), config.c_str()};
  // The fake controls record text, check state, length limit, and whether and with which result
  // the dialog ended, keyed by control id.
  FakeControls c;
};

// Each test gets its own temporary folder, and the configuration file in it exists only if Store
// or the dialog writes it.
template <class Plugin>
class OptionsDialog : public testing::Test {
 protected:
  using Settings = typename Plugin::Settings;

  // Settings stored in the configuration file before the dialog opens.
  void Store(Settings stored) { SaveSettings(config_.c_str(), &stored); }

  oxtest::TempDir dir_;
  // Declared after dir_, so the folder exists before the path is built from it.
  std::string config_ = dir_ / "Oxwen.cfg";
};

using Plugins = testing::Types<DiskPlugin, TapePlugin>;
class PluginNames {
 public:
  template <class T>
  static std::string GetName(int) {
    // Gives the typed tests readable suffixes, Disk and Tape, in place of type indexes.
    return std::is_same_v<T, DiskPlugin> ? "Disk" : "Tape";
  }
};
// Every TYPED_TEST below runs once for each plugin.
TYPED_TEST_SUITE(OptionsDialog, Plugins, PluginNames);

}  // namespace

TYPED_TEST(OptionsDialog, OpensWithTheDefaultsWithoutAConfigurationFile) {
  OpenDialog<TypeParam> d(this->config_);
  EXPECT_EQ(d.c.controls[kAbout].text, TypeParam::kAboutText);
  EXPECT_EQ(d.c.controls[kConfigPath].text, this->config_);
  EXPECT_FALSE(d.c.controls[kDecimal].checked);
  EXPECT_FALSE(d.c.controls[TypeParam::kGap].checked);
  for (int id = kFirstPrefix; id <= kLastPrefix; ++id) {
    EXPECT_EQ(d.c.controls[id].text, " ") << id;
    // Each prefix box accepts at most 19 characters; the Save and Apply test relies on this cut.
    EXPECT_EQ(d.c.controls[id].limit, 19u) << id;
  }
  EXPECT_EQ(d.c.controls[kHint].text, "");
}

TYPED_TEST(OptionsDialog, OpensWithTheSettingsOfTheConfigurationFile) {
  typename TypeParam::Settings stored = TypeParam::Defaults();
  NamingMode& naming = TypeParam::Naming(stored);
  naming.ParamsInDecimal = 1;
  naming.VariableGap = 1;
  strcpy(naming.FieldPrefix[2], "p2=");
  strcpy(naming.FieldPrefix[3], "at");
  // An empty prefix must reach box 1020 as an empty text, while box 1015 keeps the default " ".
  strcpy(naming.FieldPrefix[5], "");
  this->Store(stored);
  OpenDialog<TypeParam> d(this->config_);
  EXPECT_TRUE(d.c.controls[kDecimal].checked);
  EXPECT_TRUE(d.c.controls[TypeParam::kGap].checked);
  EXPECT_EQ(d.c.controls[1015].text, " ");
  EXPECT_EQ(d.c.controls[1017].text, "p2=");
  EXPECT_EQ(d.c.controls[1018].text, "at");
  EXPECT_EQ(d.c.controls[1020].text, "");
  EXPECT_EQ(d.c.controls[kHint].text, "");
}

TYPED_TEST(OptionsDialog, HintFollowsEveryDifferenceFromTheLiveSettings) {
  OpenDialog<TypeParam> d(this->config_);
  for (int box : {kDecimal, TypeParam::kGap}) {
    SCOPED_TRACE(box);
    // Toggling twice returns the box to the live value, and the hint clears, so the hint compares
    // against the live settings and not against the previous edit.
    d.c.Toggle(d.dialog, box);
    EXPECT_EQ(d.c.controls[kHint].text, kRestartHint);
    d.c.Toggle(d.dialog, box);
    EXPECT_EQ(d.c.controls[kHint].text, "");
  }
  for (int id = kFirstPrefix; id <= kLastPrefix; ++id) {
    SCOPED_TRACE(id);
    d.c.Type(d.dialog, id, " x");
    EXPECT_EQ(d.c.controls[kHint].text, kRestartHint);
    // Typing " " restores the default prefix, which must clear the hint just as unchecking does.
    d.c.Type(d.dialog, id, " ");
    EXPECT_EQ(d.c.controls[kHint].text, "");
  }
  // A focus change of an unchanged box counts as a command too, and keeps the state.
  d.dialog.OnCommand(d.c, 1016, 0x100);
  EXPECT_EQ(d.c.controls[kHint].text, "");
  d.dialog.OnCommand(d.c, 9999, plat::kClicked);  // unknown: ignored
  EXPECT_FALSE(d.c.ended);
  // No edit alone writes the configuration file; only Save and Apply does.
  EXPECT_FALSE(std::filesystem::exists(this->config_));
}

TYPED_TEST(OptionsDialog, CancelChangesNothing) {
  OpenDialog<TypeParam> d(this->config_);
  d.c.Toggle(d.dialog, kDecimal);
  d.c.Type(d.dialog, kFirstPrefix, "len");
  d.c.Click(d.dialog, kCancel);
  EXPECT_TRUE(d.c.ended);
  EXPECT_EQ(d.c.result, kCancel);
  // The live naming must still equal the defaults after Cancel, although a box was toggled and a
  // prefix typed.
  EXPECT_FALSE(NamingModesDiffer(d.naming(), DefaultNamingMode()));
  EXPECT_FALSE(std::filesystem::exists(this->config_));
}

TYPED_TEST(OptionsDialog, SaveAndApplyWithoutChangesStillWritesTheNamingRecord) {
  OpenDialog<TypeParam> d(this->config_);
  d.c.Click(d.dialog, kSave);
  EXPECT_TRUE(d.c.ended);
  EXPECT_EQ(d.c.result, kSave);
  NamingMode mode;
  // Both plugins store the naming record as a binary struct under key FileNamingMode in section
  // "vorkel", and it must be written even when nothing changed.
  ASSERT_TRUE(plat::ProfileReadStruct("vorkel", "FileNamingMode", &mode, sizeof mode, this->config_.c_str()));
  EXPECT_EQ(mode.Version, 3);
  EXPECT_FALSE(NamingModesDiffer(mode, DefaultNamingMode()));
}

TYPED_TEST(OptionsDialog, SaveAndApplyReplacesTheLiveNamingAndStoresIt) {
  OpenDialog<TypeParam> d(this->config_);
  // Corrupting the live version shows that saving replaces the whole live record, version
  // included, which comes back as 3.
  d.naming().Version = 0;
  d.c.Toggle(d.dialog, kDecimal);
  d.c.Type(d.dialog, 1018, "a very long prefix that is cut");  // the box takes 19 characters
  d.c.Type(d.dialog, 1020, "");
  d.c.Click(d.dialog, kSave);
  EXPECT_EQ(d.c.result, kSave);
  NamingMode& live = d.naming();
  EXPECT_EQ(live.ParamsInDecimal, 1);
  EXPECT_EQ(live.VariableGap, 0);
  EXPECT_EQ(live.Version, 3);
  // The 30-character text is cut to its first 19: "a very long prefix " ends with the space after
  // "prefix".
  EXPECT_STREQ(live.FieldPrefix[3], "a very long prefix ");
  EXPECT_STREQ(live.FieldPrefix[5], "");
  NamingMode stored = DefaultNamingMode();
  LoadSettings(this->config_.c_str(), &stored);
  EXPECT_FALSE(NamingModesDiffer(stored, live));
}

// The disk dialog's own part: the directory view.

TEST(DiskOptions, ViewFollowsTheLiveSettingsAndTheRadioButtons) {
  oxtest::TempDir dir;
  OpenDialog<DiskPlugin> d(dir / "Oxwen.cfg");
  EXPECT_FALSE(d.c.controls[kSimpleView].checked);
  // With no file the view mode is 2, which shows as the tree view with the third box checked;
  // CancelKeepsTheView reads the 2 directly.
  EXPECT_TRUE(d.c.controls[kTreeView].checked);
  EXPECT_TRUE(d.c.controls[kEnterDirectoryZero].checked);
  d.c.Click(d.dialog, kSimpleView);  // the radio button is checked by the click
  EXPECT_TRUE(d.c.controls[kSimpleView].checked);
  EXPECT_FALSE(d.c.controls[kTreeView].checked);
  EXPECT_FALSE(d.c.controls[kEnterDirectoryZero].checked);
  // Choosing the simple view differs from the live mode, so the restart hint appears, and choosing
  // the tree view again clears it.
  EXPECT_EQ(d.c.controls[kHint].text, kRestartHint);
  d.c.Click(d.dialog, kTreeView);
  EXPECT_TRUE(d.c.controls[kEnterDirectoryZero].checked);
  EXPECT_EQ(d.c.controls[kHint].text, "");

  DiskSettings stored = DefaultDiskSettings();
  // Mode 1 opens as the simple view with the third box cleared.
  stored.DirStructViewMode = 1;
  SaveSettings(d.config.c_str(), &stored);
  OpenDialog<DiskPlugin> simple(d.config);
  EXPECT_TRUE(simple.c.controls[kSimpleView].checked);
  EXPECT_FALSE(simple.c.controls[kTreeView].checked);
  EXPECT_FALSE(simple.c.controls[kEnterDirectoryZero].checked);
}

TEST(DiskOptions, CancelKeepsTheView) {
  oxtest::TempDir dir;
  OpenDialog<DiskPlugin> d(dir / "Oxwen.cfg");
  d.c.Click(d.dialog, kSimpleView);
  d.c.Click(d.dialog, kCancel);
  // Cancel leaves the live mode at its default 2 even though the simple view was clicked.
  EXPECT_EQ(d.live.DirStructViewMode, 2);
  EXPECT_FALSE(std::filesystem::exists(d.config));
}

TEST(DiskOptions, SaveAndApplyWritesAllFourKeys) {
  oxtest::TempDir dir;
  {
    OpenDialog<DiskPlugin> d(dir / "Oxwen.cfg");
    d.c.Click(d.dialog, kSave);  // even without changes
    char text[64];
    // The view mode is stored as text, so "2" reads back as one character.
    EXPECT_EQ(plat::ProfileReadString("vorkel", "DirStructViewMode", "", text, sizeof text, d.config.c_str()), 1u);
    EXPECT_STREQ(text, "2");
    EXPECT_GT(plat::ProfileReadString("vorkel", "NewImageFormat", "", text, sizeof text, d.config.c_str()), 0u);
    NamingMode mode;
    EXPECT_TRUE(plat::ProfileReadStruct("vorkel", "FileNamingMode", &mode, sizeof mode, d.config.c_str()));
    char boot[100];
    EXPECT_TRUE(plat::ProfileReadStruct("vorkel", "BootConfig", boot, sizeof boot, d.config.c_str()));
  }
  OpenDialog<DiskPlugin> d(dir / "Oxwen.cfg");
  d.c.Click(d.dialog, kSimpleView);
  d.c.Click(d.dialog, kSave);
  EXPECT_EQ(d.live.DirStructViewMode, 1);
  DiskSettings reloaded = DefaultDiskSettings();
  LoadSettings(d.config.c_str(), &reloaded);
  EXPECT_EQ(reloaded.DirStructViewMode, 1);
}

// The tape dialog writes the naming record only: the disk plugin's keys in the same file stay.
TEST(TapeOptions, SaveAndApplyLeavesTheDiskKeysAlone) {
  oxtest::TempDir dir;
  std::string config = dir / "Oxwen.cfg";
  // The temporary stream is destroyed at the end of the statement, so the file is complete before
  // the dialog opens it.
  std::ofstream(config) << "[vorkel]\nDirStructViewMode=1\nNewImageFormat=7\nBootConfig=41424300\n";
  NamingMode live = DefaultNamingMode();
  tape::TapeOptionsDialog dialog(&live, config.c_str());
  FakeControls c;
  dialog.OnInit(c);
  c.Toggle(dialog, kDecimal);
  c.Click(dialog, kSave);
  std::string text = FileText(config);
  EXPECT_NE(text.find("DirStructViewMode=1"), std::string::npos) << text;
  EXPECT_NE(text.find("NewImageFormat=7"), std::string::npos) << text;
  EXPECT_NE(text.find("BootConfig=41424300"), std::string::npos) << text;
  // The naming record is added while the three disk keys stay in the file as written.
  EXPECT_NE(text.find("FileNamingMode="), std::string::npos) << text;
}
