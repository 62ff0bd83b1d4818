// Date pickers: the platform's "SysDateTimePick32" with a drop-down calendar,
// DTS_APPCANPARSE (typed text parsed by the application) on 日期框1 and 日期框2 only,
// no border, the long date format until the program sets its own.
#include "window/win32/win32_text.h"
#include "window/win32/win32_window.h"

namespace tc::win32 {
namespace {

SYSTEMTIME system_time(const PickerFields& f) {
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(f.year);
  st.wMonth = static_cast<WORD>(f.month);
  st.wDay = static_cast<WORD>(f.day);
  st.wHour = static_cast<WORD>(f.hour);
  st.wMinute = static_cast<WORD>(f.minute);
  st.wSecond = static_cast<WORD>(f.second);
  return st;
}

bool same(const PickerFields& a, const PickerFields& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute &&
         a.second == b.second;
}

}  // namespace

HWND create_picker(HWND parent, const ControlDefinition& d, const Place& at, const PickerFields& now) {
  const bool parses = d.name == "日期框1" || d.name == "日期框2";
  const DWORD style = WS_CHILD | WS_VISIBLE | DTS_LONGDATEFORMAT | (parses ? DTS_APPCANPARSE : 0) |
                      (d.tab_stop ? WS_TABSTOP : 0);
  const HWND h = CreateWindowExW(0, DATETIMEPICK_CLASSW, L"", style, at.left, at.top, at.width, at.height, parent,
                                 at.id, GetModuleHandleW(nullptr), nullptr);
  if (h == nullptr) return nullptr;
  // No time after 9999-12-31 00:00:00, the last valid time; the platform's own
  // lower limit stays.
  SYSTEMTIME range[2] = {};
  range[1] = system_time(PickerFields{9999, 12, 31, 0, 0, 0});
  SendMessageW(h, DTM_SETRANGE, GDTR_MAX, reinterpret_cast<LPARAM>(range));
  write_picker(h, now);
  return h;
}

PickerFields read_picker(HWND picker) {
  SYSTEMTIME st{};
  if (SendMessageW(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st)) != GDT_VALID) return PickerFields{};
  return PickerFields{st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond};
}

bool write_picker(HWND picker, const PickerFields& f) {
  if (f.year < 1 || f.year > 9999 || f.month < 1 || f.month > 12 || f.day < 1 || f.day > 31) return false;
  SYSTEMTIME st = system_time(f);
  SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&st));
  // The picker reports success even for a time outside its range and keeps its old
  // value then: read it back.
  return same(read_picker(picker), f);
}

void set_format(HWND picker, TextView format) {
  // The wide form of the set-format message with the cp936 text converted through
  // code page 936: the narrow form (DTM_SETFORMATA) converts through the ANSI code
  // page, which is 936 only on a Chinese Windows.
  const std::wstring text = wide(format);
  SendMessageW(picker, DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

HWND picker_calendar(HWND picker) {
  return reinterpret_cast<HWND>(SendMessageW(picker, DTM_GETMONTHCAL, 0, 0));
}

bool calendar_open(HWND picker) {
  // Wine keeps the calendar window while it is closed (hidden) at times.
  const HWND calendar = picker_calendar(picker);
  return calendar != nullptr && IsWindowVisible(calendar);
}

}  // namespace tc::win32
