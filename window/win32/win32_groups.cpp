// Group boxes: a native group box that is also the parent of its controls. The
// box is subclassed so that what its children report (WM_COMMAND, WM_NOTIFY,
// WM_CTLCOLOR*) reaches the window, and so that it fills its inside with the
// button face (children are placed over it). Visual styles would draw the title in
// the theme's colour: the box is drawn unthemed, so its title takes its colour
// from WM_CTLCOLORSTATIC.
// The subclass replaces the box's window procedure and keeps the one it replaced
// in the box's user data: the common controls' SetWindowSubclass looks its chain
// up in a window property on every message, and under Wine each lookup is a
// round trip to the server (about 450 of them before the window is first painted,
// 分组框1 alone forwarding the messages of its 20 controls).
#include "window/win32/win32_window.h"

#include <uxtheme.h>

#include "window/win32/win32_text.h"

namespace tc::win32 {
namespace {

WNDPROC replaced_proc(HWND box) { return reinterpret_cast<WNDPROC>(GetWindowLongPtrW(box, GWLP_USERDATA)); }

LRESULT CALLBACK group_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
      return SendMessageW(GetParent(hwnd), msg, wp, lp);
    case WM_ERASEBKGND: {
      RECT r;
      GetClientRect(hwnd, &r);
      FillRect(reinterpret_cast<HDC>(wp), &r, GetSysColorBrush(COLOR_BTNFACE));
      return 1;
    }
    default: break;
  }
  return CallWindowProcW(replaced_proc(hwnd), hwnd, msg, wp, lp);
}

}  // namespace

HWND create_group_box(HWND window, const ControlDefinition& d, const Place& at) {
  const DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | BS_GROUPBOX | BS_CENTER;
  const HWND h = CreateWindowExW(0, WC_BUTTONW, wide(d.text).c_str(), style, at.left, at.top, at.width, at.height,
                                 window, at.id, GetModuleHandleW(nullptr), nullptr);
  if (h == nullptr) return nullptr;
  SetWindowTheme(h, L" ", L" ");
  // The group boxes are children of the window, which their procedure reaches as
  // their parent.
  SetWindowLongPtrW(h, GWLP_USERDATA, SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&group_proc)));
  // Below the controls of the window that it does not hold.
  SetWindowPos(h, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return h;
}

}  // namespace tc::win32
