// Labels: a window class of the binding's own that draws its text in its colour,
// alignment and font on the button face, with no mnemonic underlining, wrapping at
// word breaks from the top or one line centred vertically. The text is the
// window's own (WM_SETTEXT); the look comes from the control table.
#include "window/win32/win32_window.h"
#include "window/win32/win32_text.h"

namespace tc::win32 {
namespace {

struct Look {
  COLORREF colour;
  UINT format;  // DrawTextW flags
  HFONT font = nullptr;
};

Look* look_of(HWND hwnd) { return reinterpret_cast<Look*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)); }

void draw(HWND hwnd, HDC dc, const Look& look) {
  RECT r;
  GetClientRect(hwnd, &r);
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  const int n = GetWindowTextLengthW(hwnd);
  std::wstring text(static_cast<std::size_t>(n) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), n + 1)));
  const HGDIOBJ old = look.font != nullptr ? SelectObject(dc, look.font) : nullptr;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, look.colour);
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, look.format);
  if (old != nullptr) SelectObject(dc, old);
}

void paint(HWND hwnd, const Look& look) {
  PAINTSTRUCT ps;
  const HDC dc = BeginPaint(hwnd, &ps);
  draw(hwnd, dc, look);
  EndPaint(hwnd, &ps);
}

LRESULT CALLBACK label_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_NCCREATE: {
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lp);
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
      break;
    }
    case WM_NCDESTROY:
      delete look_of(hwnd);
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      break;
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT fills the whole label
    case WM_PAINT:
      if (const Look* look = look_of(hwnd)) {
        paint(hwnd, *look);
        return 0;
      }
      break;
    case WM_SETTEXT: {
      // A new text is drawn at once, into the label alone: no invalidation and no
      // WM_PAINT round (under Wine that round took about eight requests to the
      // server, a fifth of a countdown tick's). A hidden label waits for its first
      // paint; one partly covered (an open list) is drawn where it shows.
      const LRESULT stored = DefWindowProcW(hwnd, msg, wp, lp);
      const Look* look = look_of(hwnd);
      if (look != nullptr && IsWindowVisible(hwnd)) {
        const HDC dc = GetDC(hwnd);
        draw(hwnd, dc, *look);
        ReleaseDC(hwnd, dc);
      }
      return stored;
    }
    case WM_SETFONT:
      if (Look* look = look_of(hwnd)) look->font = reinterpret_cast<HFONT>(wp);
      if (LOWORD(lp) != 0) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      if (const Look* look = look_of(hwnd)) return reinterpret_cast<LRESULT>(look->font);
      return 0;
    default: break;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

void register_label_class(HINSTANCE instance) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = &label_proc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.lpszClassName = LABEL_CLASS;
  RegisterClassExW(&wc);
}

HWND create_label(HWND parent, const ControlDefinition& d, const Place& at) {
  UINT format = DT_NOPREFIX | (d.align == Align::Centre ? DT_CENTER : d.align == Align::Right ? DT_RIGHT : DT_LEFT);
  format |= d.wraps ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER;
  auto* look = new Look{RGB(d.colour.red, d.colour.green, d.colour.blue), format};
  const DWORD style = WS_CHILD | WS_VISIBLE | (d.border ? WS_BORDER : 0);
  const HWND h = CreateWindowExW(0, LABEL_CLASS, wide(d.text).c_str(), style, at.left, at.top, at.width, at.height,
                                 parent, at.id, GetModuleHandleW(nullptr), look);
  if (h == nullptr) delete look;
  return h;
}

}  // namespace tc::win32
