/*
 * Runs a dialog resource for a DialogBehavior. RunDialog hands the behavior's address to
 * DialogBoxParamW. DialogProc keeps it in the window's DWLP_USER slot on WM_INITDIALOG, then
 * passes OnInit and each WM_COMMAND to it through a short-lived Win32Controls wrapped around the
 * dialog window. Win32Controls turns the interface's UTF-8 texts into wide ones and back, and maps
 * each control call onto a dialog item message. Other messages are left to the default dialog
 * handling.
 */
#include "platform/dialog.h"

#include <windows.h>

#include <cstring>
#include <new>

#include "platform/win32/wide_path.h"

namespace plat {

namespace {

// A UTF-8 text of the dialogs as the wide calls take it; null when memory fails.
wchar_t* Wide(const char* text) {
  // A length of -1 counts the terminating zero, so the array has room for it and the second call
  // writes it; a null text converts as empty.
  int n = MultiByteToWideChar(CP_UTF8, 0, text ? text : "", -1, nullptr, 0);
  wchar_t* wide = n > 0 ? new (std::nothrow) wchar_t[n] : nullptr;
  if (wide) MultiByteToWideChar(CP_UTF8, 0, text ? text : "", -1, wide, n);
  return wide;
}

// Copies a wide text into a UTF-8 buffer of `size` bytes, cut between characters: the bytes copied.
uint32_t CopyOut(const wchar_t* wide, char* buffer, uint32_t size) {
  size_t n = win32::WideToUtf8(wide, buffer, size);
  // A returned length that reaches size means the text was cut, so the bytes that actually landed
  // in the buffer are counted with strlen.
  return static_cast<uint32_t>(n < size ? n : strlen(buffer));
}

class Win32Controls final : public DialogControls {
 public:
  explicit Win32Controls(HWND dialog) : dialog_(dialog) {}
  void SetText(int id, const char* text) override {
    wchar_t* wide = Wide(text);
    if (wide) SetDlgItemTextW(dialog_, id, wide);
    delete[] wide;
  }
  uint32_t GetText(int id, char* buffer, uint32_t size) override {
    if (size == 0) return 0;
    // The buffer holds an empty text if any step below fails.
    buffer[0] = 0;
    // No more characters than bytes can come back.
    wchar_t* wide = new (std::nothrow) wchar_t[size];
    if (!wide) return 0;
    GetDlgItemTextW(dialog_, id, wide, static_cast<int>(size));
    uint32_t n = CopyOut(wide, buffer, size);
    delete[] wide;
    return n;
  }
  void SetChecked(int id, bool checked) override { CheckDlgButton(dialog_, id, checked ? BST_CHECKED : BST_UNCHECKED); }
  bool IsChecked(int id) override { return IsDlgButtonChecked(dialog_, id) == BST_CHECKED; }
  void LimitText(int id, uint32_t limit) override { SendDlgItemMessageW(dialog_, id, EM_LIMITTEXT, limit, 0); }
  void SelectText(int id, int from, int to) override { SendDlgItemMessageW(dialog_, id, EM_SETSEL, from, to); }
  void Focus(int id) override { SetFocus(GetDlgItem(dialog_, id)); }
  // Posted rather than sent, so the focus moves only after the current message is handled; TRUE in
  // lParam makes wParam the control's window.
  void FocusLater(int id) override {
    PostMessageW(dialog_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog_, id)), TRUE);
  }
  void SelectTextLater(int id, int from, int to) override {
    // Posted to the control itself, so the selection is applied after the messages already in the
    // queue.
    PostMessageW(GetDlgItem(dialog_, id), EM_SETSEL, from, to);
  }
  int AddListItem(int id, const char* text) override {
    wchar_t* wide = Wide(text);
    // A failed conversion answers as the list does when it runs out of room.
    if (!wide) return LB_ERRSPACE;
    LRESULT r = SendDlgItemMessageW(dialog_, id, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide));
    delete[] wide;
    return static_cast<int>(r);
  }
  void SetListSelection(int id, int index) override { SendDlgItemMessageW(dialog_, id, LB_SETCURSEL, index, 0); }
  int GetListSelection(int id) override {
    LRESULT r = SendDlgItemMessageW(dialog_, id, LB_GETCURSEL, 0, 0);
    // No selection comes back as -1.
    return r == LB_ERR ? -1 : static_cast<int>(r);
  }
  uint32_t GetListItemText(int id, int index, char* buffer, uint32_t size) override {
    if (size == 0) return 0;
    buffer[0] = 0;
    // LB_GETTEXT writes the whole text, so room for all of it is made first.
    LRESULT n = SendDlgItemMessageW(dialog_, id, LB_GETTEXTLEN, index, 0);
    if (n == LB_ERR) return 0;
    // One unit more for the zero that LB_GETTEXT writes after the LB_GETTEXTLEN characters.
    wchar_t* wide = new (std::nothrow) wchar_t[static_cast<size_t>(n) + 1];
    if (!wide) return 0;
    uint32_t copied = 0;
    if (SendDlgItemMessageW(dialog_, id, LB_GETTEXT, index, reinterpret_cast<LPARAM>(wide)) != LB_ERR) {
      // A text that does not fit whole is no text.
      if (win32::WideToUtf8(wide, nullptr, 0) < size) copied = CopyOut(wide, buffer, size);
    }
    delete[] wide;
    return copied;
  }
  void End(intptr_t result) override { EndDialog(dialog_, result); }

 private:
  HWND dialog_;
};

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // Messages that arrive before WM_INITDIALOG find zero in this slot and fall through to FALSE.
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    Win32Controls controls(dialog);
    // TRUE lets the system focus the default control; FALSE tells it that OnInit has set the focus
    // itself.
    return reinterpret_cast<DialogBehavior*>(lParam)->OnInit(controls) ? TRUE : FALSE;
  }
  auto* behavior = reinterpret_cast<DialogBehavior*>(GetWindowLongPtrW(dialog, DWLP_USER));
  if (message == WM_COMMAND && behavior) {
    Win32Controls controls(dialog);
    // LOWORD is the control or command id and HIWORD is the notification code.
    behavior->OnCommand(controls, LOWORD(wParam), HIWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

}  // namespace

// The last parameter is not used by this backend; the result is the value passed to End.
intptr_t RunDialog(ModuleHandle module, int resource, void* owner, DialogBehavior& behavior, int) {
  return DialogBoxParamW(static_cast<HINSTANCE>(module), MAKEINTRESOURCEW(resource), static_cast<HWND>(owner),
                         DialogProc, reinterpret_cast<LPARAM>(&behavior));
}

}  // namespace plat
