#include "platform/ui.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/win32/wide_path.h"

namespace plat {

namespace {

// A text of the programs in UTF-8 as the wide calls take it; empty when memory fails.
wchar_t* Wide(const char* text) {
  if (!text) text = "";
  int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  wchar_t* wide = n > 0 ? new (std::nothrow) wchar_t[n] : nullptr;
  if (wide) MultiByteToWideChar(CP_UTF8, 0, text, -1, wide, n);
  return wide;
}

}  // namespace

int ShowMessageBox(void* owner, const char* text, const char* title, uint32_t flags) {
  // Automated test runs have nobody to press OK: there the box goes to standard
  // error as on POSIX (the test runner sets the variable).
  const char* mode = getenv("OXWEN_MESSAGE_BOXES");
  if (mode && strcmp(mode, "stderr") == 0) {
    fprintf(stderr, "%s: %s\n", title ? title : "", text ? text : "");
    fflush(stderr);
    return IDOK;
  }
  wchar_t* wideText = Wide(text);
  wchar_t* wideTitle = Wide(title);
  int answer = MessageBoxW(static_cast<HWND>(owner), wideText ? wideText : L"", wideTitle ? wideTitle : L"", flags);
  delete[] wideText;
  delete[] wideTitle;
  return answer;
}

}  // namespace plat
