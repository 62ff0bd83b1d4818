// The yardstick: a plain Win32 program with the same window (style, client size)
// and the same 38 controls of the same kinds, places, sizes and captions (from the
// control table), the default GUI font and the labels' sizes, the same manifest
// and build, and no program logic: no key filter, no model, no font search.
// With --countdown it does what the calculator does each second with a target: a
// 1 s window timer whose every tick starts a thread that reads the countdown
// picker and sets two labels through the window thread (SendMessage), then ends.
// With --amounts it does what the calculator does for a key typed in 编辑框5: on
// each change of that box it reads the box and 日期框1, moves the picker's time by
// that many days and shows the time text in 增减结果.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <thread>
#include <vector>

#include "window/definition.h"

namespace {

std::wstring wide(std::string_view cp936) {
  if (cp936.empty()) return {};
  std::wstring out(cp936.size(), L'\0');
  out.resize(static_cast<std::size_t>(
      MultiByteToWideChar(936, 0, cp936.data(), static_cast<int>(cp936.size()), out.data(), static_cast<int>(out.size()))));
  return out;
}

std::vector<HWND> controls;
HWND days_label = nullptr, clock_label = nullptr, target_picker = nullptr;
HWND amount_edit = nullptr, result_label = nullptr, start_picker = nullptr;
bool amounts = false;

void refresh() {
  SYSTEMTIME target{}, now{};
  SendMessageW(target_picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&target));
  GetLocalTime(&now);
  wchar_t days[16], clock[16];
  std::swprintf(days, 16, L"%d", target.wDay);
  std::swprintf(clock, 16, L"%02d:%02d:%02d", now.wHour, now.wMinute, now.wSecond);
  SendMessageW(days_label, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(days));
  SendMessageW(clock_label, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(clock));
}

// 日期框1's time moved by the days typed in 编辑框5, shown in 增减结果.
void show_moved_time() {
  wchar_t typed[32] = {};
  GetWindowTextW(amount_edit, typed, 32);
  SYSTEMTIME st{};
  SendMessageW(start_picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st));
  FILETIME ft{};
  SystemTimeToFileTime(&st, &ft);
  ULARGE_INTEGER t{};
  t.LowPart = ft.dwLowDateTime;
  t.HighPart = ft.dwHighDateTime;
  t.QuadPart += static_cast<ULONGLONG>(std::wcstol(typed, nullptr, 10)) * 864000000000ULL;  // 100 ns units a day
  ft.dwLowDateTime = t.LowPart;
  ft.dwHighDateTime = t.HighPart;
  FileTimeToSystemTime(&ft, &st);
  wchar_t text[64];
  std::swprintf(text, 64, L"%d年%d月%d日%d时%d分%d秒", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
  SetWindowTextW(result_label, text);
}

LRESULT CALLBACK window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND:
      if (amounts && reinterpret_cast<HWND>(lp) == amount_edit && HIWORD(wp) == EN_CHANGE) show_moved_time();
      return 0;
    case WM_TIMER:
      std::thread(refresh).detach();
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wp, lp);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool countdown = argc > 1 && std::string(argv[1]) == "--countdown";
  amounts = argc > 1 && std::string(argv[1]) == "--amounts";
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_DATE_CLASSES};
  InitCommonControlsEx(&icc);
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = window_proc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = L"MinimalWindow";
  RegisterClassExW(&wc);
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
  RECT r{0, 0, 467, 329};
  AdjustWindowRectEx(&r, style, FALSE, 0);
  const auto defs = tc::window_definition();
  const HWND window = CreateWindowExW(0, wc.lpszClassName, wide(defs[0].text).c_str(), style, CW_USEDEFAULT,
                                      CW_USEDEFAULT, r.right - r.left, r.bottom - r.top, nullptr, nullptr, instance,
                                      nullptr);
  const auto gui = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  controls.assign(defs.size(), nullptr);
  controls[0] = window;
  for (std::size_t i = 1; i < defs.size(); ++i) {
    const tc::ControlDefinition& d = defs[i];
    int left = d.left, top = d.top;
    if (d.parent != tc::WINDOW) {  // every control a child of the window, placed where its group puts it
      left += defs[static_cast<std::size_t>(d.parent)].left;
      top += defs[static_cast<std::size_t>(d.parent)].top;
    }
    const wchar_t* cls = WC_BUTTONW;
    DWORD s = WS_CHILD | WS_VISIBLE;
    int height = d.height;
    switch (d.kind) {
      case tc::ControlKind::Label: cls = WC_STATICW; s |= SS_CENTER; break;
      case tc::ControlKind::GroupBox: s |= BS_GROUPBOX; break;
      case tc::ControlKind::Button: s |= BS_PUSHBUTTON | WS_TABSTOP; break;
      case tc::ControlKind::CheckBox: s |= BS_AUTOCHECKBOX | WS_TABSTOP; break;
      case tc::ControlKind::EditBox: cls = WC_EDITW; s |= WS_BORDER | ES_CENTER | ES_AUTOHSCROLL | WS_TABSTOP; break;
      case tc::ControlKind::ComboBox:
        cls = WC_COMBOBOXW;
        s |= (d.selected < 0 ? CBS_DROPDOWN : CBS_DROPDOWNLIST) | WS_TABSTOP;
        height = tc::COMBO_DROPPED_HEIGHT;
        break;
      case tc::ControlKind::DatePicker: cls = DATETIMEPICK_CLASSW; s |= WS_TABSTOP; break;
      case tc::ControlKind::Timer:
      case tc::ControlKind::Window: continue;
    }
    const HWND h = CreateWindowExW(0, cls, wide(d.text).c_str(), s, left, top, d.width, height, window, nullptr,
                                   instance, nullptr);
    HFONT font = gui;
    if (d.font_height > 0) {
      font = CreateFontW(-d.font_height, 0, 0, 0, d.bold ? FW_BOLD : FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0,
                         wide(d.font_face).c_str());
    }
    SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    for (std::string_view item : d.items) SendMessageW(h, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide(item).c_str()));
    if (d.kind == tc::ControlKind::ComboBox) SendMessageW(h, CB_SETCURSEL, static_cast<WPARAM>(d.selected), 0);
    if (d.kind == tc::ControlKind::DatePicker) SendMessageW(h, DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(wide("yyyy年MM月dd日 HH:mm:ss").c_str()));
    controls[i] = h;
  }
  days_label = controls[static_cast<std::size_t>(tc::control_named("标签1"))];
  clock_label = controls[static_cast<std::size_t>(tc::control_named("标签2"))];
  target_picker = controls[static_cast<std::size_t>(tc::control_named("日期框3"))];
  amount_edit = controls[static_cast<std::size_t>(tc::control_named("编辑框5"))];
  result_label = controls[static_cast<std::size_t>(tc::control_named("增减结果"))];
  start_picker = controls[static_cast<std::size_t>(tc::control_named("日期框1"))];
  if (countdown) SetTimer(window, 1, 1000, nullptr);
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &mi);
  GetWindowRect(window, &r);
  SetWindowPos(window, nullptr, (mi.rcMonitor.right - (r.right - r.left)) / 2,
               (mi.rcMonitor.bottom - (r.bottom - r.top)) / 2, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
