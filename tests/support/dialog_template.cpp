/*
 * Reads an extended dialog template straight from a module's resources, compares its controls with
 * an expected table, and waits for a dialog window to be ready. TemplateReader moves one pointer
 * through the resource's words, double words and UTF-16 strings. It aligns each control to four
 * bytes counted from the template's start. ReadDialogTemplate keeps positions, sizes, styles, ids
 * and texts and skips the fields it does not need.
 */
#include "dialog_template.h"

#ifdef _WIN32
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

namespace oxtest {

namespace {

// base is kept only so that Align can count from the template's start.
struct TemplateReader {
  const uint8_t* base;
  const uint8_t* p;
  uint16_t Word() {
    uint16_t v;
    memcpy(&v, p, 2);
    p += 2;
    return v;
  }
  uint32_t Dword() {
    uint32_t v;
    memcpy(&v, p, 4);
    p += 4;
    return v;
  }
  std::string Text() {
    std::string s;
    // Each UTF-16 unit is narrowed to one char, which keeps ASCII texts as they are.
    for (uint16_t c = Word(); c; c = Word()) s += static_cast<char>(c);
    return s;
  }
  // A string, or "#n" for an ordinal.
  std::string NameOrOrdinal() {
    // Peeks at the first word without moving p. The words FFFF 0080 give "#128".
    uint16_t first;
    memcpy(&first, p, 2);
    if (first == 0xFFFF) {
      Word();
      std::string ordinal = "#";
      ordinal += std::to_string(Word());
      return ordinal;
    }
    return Text();
  }
  void Align() {
    while ((p - base) % 4) ++p;
  }
};

}  // namespace

bool ReadDialogTemplate(void* module, int resource, DialogTemplate* out) {
  HMODULE m = static_cast<HMODULE>(module);
  HRSRC found = FindResourceA(m, MAKEINTRESOURCEA(resource), MAKEINTRESOURCEA(5));  // RT_DIALOG
  if (!found) return false;
  const auto* base = static_cast<const uint8_t*>(LockResource(LoadResource(m, found)));
  if (!base) return false;
  TemplateReader r{base, base};
  // A template of any other layout makes the call fail.
  if (r.Word() != 1 || r.Word() != 0xFFFF) return false;  // an extended template
  // Skips the help id and the extended style.
  r.Dword();
  r.Dword();
  out->style = r.Dword();
  uint16_t count = r.Word();
  out->x = static_cast<int16_t>(r.Word());
  out->y = static_cast<int16_t>(r.Word());
  out->cx = static_cast<int16_t>(r.Word());
  out->cy = static_cast<int16_t>(r.Word());
  r.NameOrOrdinal();  // menu
  r.NameOrOrdinal();  // class
  out->caption = r.Text();
  // Point size; the weight word and the italic and character-set bytes are skipped next.
  out->points = r.Word();
  r.Word();
  r.Word();
  out->font = r.Text();
  for (uint16_t i = 0; i < count; ++i) {
    r.Align();
    DialogControl c;
    // Skips the control's help id and extended style.
    r.Dword();
    r.Dword();
    c.style = r.Dword();
    c.x = static_cast<int16_t>(r.Word());
    c.y = static_cast<int16_t>(r.Word());
    c.cx = static_cast<int16_t>(r.Word());
    c.cy = static_cast<int16_t>(r.Word());
    c.id = static_cast<int16_t>(r.Dword());
    c.kind = r.NameOrOrdinal();
    c.text = r.NameOrOrdinal();
    // Skips the control's extra data, whose byte count is in the word just read.
    r.p += r.Word();
    out->controls.push_back(c);
  }
  return true;
}

void ExpectControls(const std::vector<DialogControl>& actual, const DialogControl* expected, size_t count) {
  // ASSERT returns on a count mismatch, so the loop never indexes past either array.
  ASSERT_EQ(actual.size(), count);
  for (size_t i = 0; i < count; ++i) {
    const DialogControl& c = actual[i];
    const DialogControl& e = expected[i];
    EXPECT_EQ(c.id, e.id) << i;
    EXPECT_EQ(c.kind, e.kind) << i;
    EXPECT_EQ(c.text, e.text) << i;
    EXPECT_EQ(std::vector<int>({c.x, c.y, c.cx, c.cy}), std::vector<int>({e.x, e.y, e.cx, e.cy})) << i;
    // Every expected style bit must be set and other bits may be set too. WS_TABSTOP must match
    // both ways.
    EXPECT_EQ(c.style & e.style, e.style) << i;
    EXPECT_EQ(c.style & WS_TABSTOP, e.style & WS_TABSTOP) << i;
  }
}

void* WaitForDialog(const char* caption) {
  // Tries 600 times, 50 ms apart, which is about 30 seconds plus any message timeouts.
  for (int i = 0; i < 600; ++i) {
    if (HWND w = FindWindowA("#32770", caption)) {
      // The window exists before its initialisation has filled the controls. A message sent
      // from this thread is answered only once the dialog's own loop runs, after that.
      DWORD_PTR ignored;
      if (SendMessageTimeoutA(w, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &ignored)) return w;
    }
    Sleep(50);
  }
  return nullptr;
}

}  // namespace oxtest
#endif
