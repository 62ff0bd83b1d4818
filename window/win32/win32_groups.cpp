// Group boxes: a native group box that is also the parent of its controls. The
// box is subclassed so that what its children report (WM_COMMAND, WM_NOTIFY,
// WM_CTLCOLOR*) reaches the window, and so that it fills its inside with the
// button face (children are placed over it). Visual styles would draw the title in
// the theme's colour: the box is drawn unthemed, so its title takes its colour
// from WM_CTLCOLORSTATIC.
#include "window/win32/win32_window.h"

#include <uxtheme.h>

#include "window/win32/win32_text.h"

namespace tc::win32 {
namespace {

constexpr UINT_PTR SUBCLASS_ID = 1;

LRESULT CALLBACK group_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR window) {
  switch (msg) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
      return SendMessageW(reinterpret_cast<HWND>(window), msg, wp, lp);
    case WM_ERASEBKGND: {
      RECT r;
      GetClientRect(hwnd, &r);
      FillRect(reinterpret_cast<HDC>(wp), &r, GetSysColorBrush(COLOR_BTNFACE));
      return 1;
    }
    case WM_NCDESTROY:
      RemoveWindowSubclass(hwnd, &group_proc, SUBCLASS_ID);
      break;
    default: break;
  }
  return DefSubclassProc(hwnd, msg, wp, lp);
}

}  // namespace

HWND create_group_box(HWND parent, const ControlDefinition& d, HWND window) {
  const DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | BS_GROUPBOX | BS_CENTER;
  const HWND h = CreateWindowExW(0, WC_BUTTONW, wide(d.text).c_str(), style, d.left, d.top, d.width, d.height, parent,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
  if (h == nullptr) return nullptr;
  SetWindowTheme(h, L" ", L" ");
  SetWindowSubclass(h, &group_proc, SUBCLASS_ID, reinterpret_cast<DWORD_PTR>(window));
  // Below the controls of the window that it does not hold.
  SetWindowPos(h, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return h;
}

}  // namespace tc::win32
