// The Win32 backend's paths: full, wide, and in the long-path form where Windows needs it.
// wine takes long plain paths that Windows refuses, so the form itself is checked here.
#ifdef _WIN32
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "host_calls.h"
#include "platform/file.h"
#include "platform/win32/wide_path.h"
#include "scoped_current_dir.h"
#include "scoped_env.h"
#include "temp_dir.h"

using namespace plat::win32;

TEST(WidePath, LongPathsTakeTheLongForm) {
  const std::wstring d(kLongPathFrom, L'd');
  struct Case {
    std::wstring path, expected;
  } cases[] = {
      {L"C:\\short\\file.tap", L"C:\\short\\file.tap"},
      {(L"C:\\" + d).substr(0, kLongPathFrom - 1), (L"C:\\" + d).substr(0, kLongPathFrom - 1)},
      {(L"C:\\" + d).substr(0, kLongPathFrom), L"\\\\?\\" + (L"C:\\" + d).substr(0, kLongPathFrom)},
      {L"\\\\server\\share\\" + d, L"\\\\?\\UNC\\server\\share\\" + d},
      {L"\\\\?\\C:\\" + d, L"\\\\?\\C:\\" + d},  // already in the form
      {L"\\\\.\\pipe\\" + d, L"\\\\.\\pipe\\" + d},
  };
  for (const Case& c : cases) {
    wchar_t buffer[kWidePathUnits];
    wcscpy(buffer, c.path.c_str());
    EXPECT_TRUE(ToLongPathForm(buffer, kWidePathUnits));
    EXPECT_EQ(std::wstring(buffer), c.expected);
  }
  // No room for the prefix: the path stays as it was.
  wchar_t tight[kLongPathFrom + 3];
  std::wstring path = L"C:\\" + std::wstring(kLongPathFrom - 1, L'd');
  wcscpy(tight, path.c_str());
  EXPECT_FALSE(ToLongPathForm(tight, kLongPathFrom + 3));
  EXPECT_EQ(std::wstring(tight), path);
}

TEST(WidePath, RelativePathsAreMadeFullBeforeTheirLengthCounts) {
  oxtest::TempDir dir;
  oxtest::ScopedCurrentDir cwd;
  ASSERT_TRUE(SetCurrentDirectoryA(dir.path().c_str()));
  WidePath shortPath("a.tap");
  ASSERT_TRUE(shortPath.ok());
  wchar_t expected[MAX_PATH];
  ASSERT_GT(GetFullPathNameW(L"a.tap", MAX_PATH, expected, nullptr), 0u);
  EXPECT_EQ(std::wstring(shortPath.get()), expected);
  // A name that is short alone but long below the current folder, in UTF-8.
  std::string name = std::string(300, 'n') + "\xce\xb1.tap";
  WidePath longPath(name.c_str());
  ASSERT_TRUE(longPath.ok());
  std::wstring full = longPath.get();
  EXPECT_EQ(full.rfind(L"\\\\?\\", 0), 0u);
  EXPECT_EQ(full.substr(full.size() - 6), L"n\u03b1.tap");
}

// Windows refuses a current folder past 259 characters (wine takes it; the variable makes
// it refuse as Windows does): the backend keeps such a folder itself, relative paths go
// there, and it is current until the next change of folder.
TEST(WidePath, AFolderTooLongForTheSystemsCurrentFolderIsCurrentAllTheSame) {
  oxtest::TempDir dir;
  oxtest::ScopedCurrentDir cwd;
  oxtest::ScopedEnv shortOnly("OXWEN_SHORT_CURRENT_FOLDER", "1");
  const std::string folder = oxtest::DeepFolder(dir.path(), 400) + "\\\xce\xb1";
  oxtest::MakeFoldersAt(folder);
  ASSERT_TRUE(plat::ChangeDir(folder.c_str()));
  char current[4096];
  ASSERT_EQ(plat::CurrentDir(current, sizeof current), folder.size());  // in bytes: the alpha has two
  EXPECT_EQ(std::string(current), folder);
  plat::Handle file;
  ASSERT_TRUE(plat::OpenFile("made.bin", plat::kAccessWrite, plat::kShareNone, plat::Disposition::kCreateNew, 0, &file));
  plat::CloseFile(file);
  EXPECT_NE(plat::GetAttributes((folder + "\\made.bin").c_str()), plat::kInvalidAttributes);
  // A missing folder changes nothing; one the system takes ends the kept one.
  EXPECT_FALSE(plat::ChangeDir((folder + "\\missing").c_str()));
  EXPECT_EQ(plat::CurrentDir(current, sizeof current), folder.size());
  ASSERT_TRUE(plat::ChangeDir(dir.path().c_str()));
  EXPECT_EQ(plat::CurrentDir(current, sizeof current), dir.path().size());
  EXPECT_EQ(plat::GetAttributes("made.bin"), plat::kInvalidAttributes);
}

TEST(WidePath, TextConvertsToUtf8WithinItsBuffer) {
  char out[8];
  EXPECT_EQ(WideToUtf8(L"a\u03b1\u03b2\u03b3", out, sizeof out), 7u);
  EXPECT_STREQ(out, "a\xce\xb1\xce\xb2\xce\xb3");
  EXPECT_EQ(WideToUtf8(L"a\u03b1\u03b2\u03b3z", out, sizeof out), 8u);  // cut: only whole characters
  EXPECT_STREQ(out, "a\xce\xb1\xce\xb2\xce\xb3");
  wchar_t wide[4];
  EXPECT_TRUE(Utf8ToWide("\xce\xb1\xce\xb2", wide, 4));
  EXPECT_EQ(std::wstring(wide), L"\u03b1\u03b2");
  EXPECT_FALSE(Utf8ToWide("abcd", wide, 4));
}
#endif
