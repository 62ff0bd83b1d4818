#include "window/win32/win32_input.h"

#include <cstdlib>
#include <optional>
#include <vector>

#include "window/win32/win32_text.h"
#include "window/win32/win32_window.h"

namespace tc::win32_input {

using win32::binding_of;
using win32::Win32Binding;

namespace {

// The controls' own timer message (a caret's blink, a themed button's hover
// animation), which never says that input is still being handled.
constexpr UINT WM_SYSTEM_TIMER = 0x0118;

enum class Ran { Nothing, Housekeeping, Message };

// Runs one message if there is one.
Ran run_one(Win32Binding& w) {
  MSG msg;
  if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) return Ran::Nothing;
  if (msg.message == WM_QUIT) return Ran::Message;  // the window has closed; nothing more runs
  w.dispatch(msg);
  return msg.message == WM_SYSTEM_TIMER ? Ran::Housekeeping : Ran::Message;
}

void send(std::vector<INPUT>& inputs) {
  if (!inputs.empty()) SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  inputs.clear();
}

INPUT key_input(WORD vk, bool up, bool extended) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
  in.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (extended ? KEYEVENTF_EXTENDEDKEY : 0);
  return in;
}

INPUT unicode_input(wchar_t c, bool up) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wScan = c;
  in.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
  return in;
}

// A press and release of vk with the modifiers held around it.
void press(std::vector<INPUT>& out, WORD vk, std::int32_t modifiers, bool extended = false) {
  const WORD mods[] = {VK_CONTROL, VK_SHIFT, VK_MENU};
  const std::int32_t flags[] = {MOD_CTRL, MOD_SHIFT, MOD_ALT};
  for (int i = 0; i < 3; ++i) {
    if ((modifiers & flags[i]) != 0) out.push_back(key_input(mods[i], false, false));
  }
  out.push_back(key_input(vk, false, extended));
  out.push_back(key_input(vk, true, extended));
  for (int i = 2; i >= 0; --i) {
    if ((modifiers & flags[i]) != 0) out.push_back(key_input(mods[i], true, false));
  }
}

INPUT mouse_input(POINT p, DWORD flags) {
  const int w = GetSystemMetrics(SM_CXSCREEN);
  const int h = GetSystemMetrics(SM_CYSCREEN);
  INPUT i{};
  i.type = INPUT_MOUSE;
  i.mi.dx = static_cast<LONG>((static_cast<long long>(p.x) * 65536 + w - 1) / w);
  i.mi.dy = static_cast<LONG>((static_cast<long long>(p.y) * 65536 + h - 1) / h);
  i.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE;
  return i;
}

void move_to(POINT p) {
  INPUT in = mouse_input(p, MOUSEEVENTF_MOVE);
  SendInput(1, &in, sizeof(INPUT));
}

void click_screen(POINT p) {
  // Two clicks at one place within the double-click time are a double click (a
  // combo box's arrow opens and closes its list). The script drivers run on the
  // script's time, so little real time may pass between two of the user's
  // clicks: the second waits out the rest of that time, as a user's would.
  static POINT last{-1, -1};
  static DWORD last_at = 0;
  const DWORD since = GetTickCount() - last_at;
  const bool same_place = std::abs(p.x - last.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                    std::abs(p.y - last.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
  if (same_place && since <= GetDoubleClickTime()) Sleep(GetDoubleClickTime() - since + 1);
  INPUT in[3] = {mouse_input(p, MOUSEEVENTF_MOVE), mouse_input(p, MOUSEEVENTF_LEFTDOWN),
                 mouse_input(p, MOUSEEVENTF_LEFTUP)};
  SendInput(3, in, sizeof(INPUT));
  last = p;
  last_at = GetTickCount();
}

POINT centre_on_screen(HWND hwnd, RECT client_rect) {
  POINT p{(client_rect.left + client_rect.right) / 2, (client_rect.top + client_rect.bottom) / 2};
  ClientToScreen(hwnd, &p);
  return p;
}

// Runs messages until ready() or limit_ms.
template <class F>
bool pump_until(Win32Binding& w, F ready, int limit_ms) {
  const DWORD start = GetTickCount();
  while (!ready()) {
    if (GetTickCount() - start > static_cast<DWORD>(limit_ms)) return false;
    if (run_one(w) == Ran::Nothing) MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
  return true;
}

// Whether a combo box's list or a picker's calendar of the window is open.
bool something_open(const Win32Binding& w) {
  const auto defs = window_definition();
  for (std::size_t i = 0; i < defs.size(); ++i) {
    const HWND h = w.handle(static_cast<ControlIndex>(i));
    if (h == nullptr) continue;
    if (defs[i].kind == ControlKind::ComboBox && win32::combo_dropped(h)) return true;
    if (defs[i].kind == ControlKind::DatePicker && win32::calendar_open(h)) return true;
  }
  return false;
}

std::wstring window_text(HWND h) {
  const int n = GetWindowTextLengthW(h);
  std::wstring text(static_cast<std::size_t>(n) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(h, text.data(), n + 1)));
  return text;
}

}  // namespace

void pump(Binding& b, int quiet_ms, int limit_ms) {
  Win32Binding& w = binding_of(b);
  const DWORD start = GetTickCount();
  DWORD last = start;
  for (;;) {
    const Ran ran = run_one(w);
    const DWORD now = GetTickCount();
    if (ran == Ran::Message) last = now;
    if (now - start >= static_cast<DWORD>(limit_ms)) return;
    if (ran != Ran::Nothing) continue;
    // The queue is empty: done once nothing has come for quiet_ms.
    if (now - last >= static_cast<DWORD>(quiet_ms)) return;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 2, QS_ALLINPUT);
  }
}

void wait(Binding& b, int ms) {
  Win32Binding& w = binding_of(b);
  const DWORD start = GetTickCount();
  for (;;) {
    const DWORD elapsed = GetTickCount() - start;
    if (elapsed >= static_cast<DWORD>(ms)) return;
    if (run_one(w) == Ran::Nothing) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(ms) - elapsed, QS_ALLINPUT);
    }
  }
}

void activate(Binding& b) {
  Win32Binding& w = binding_of(b);
  if (w.window() == nullptr) return;
  SetForegroundWindow(w.window());
  pump_until(w, [&] { return GetForegroundWindow() == w.window(); }, 1000);
  pump(b);
}

void click(Binding& b, ControlIndex control) {
  Win32Binding& w = binding_of(b);
  const HWND h = w.handle(control);
  if (h == nullptr) return;
  RECT r;
  GetClientRect(h, &r);
  click_screen(centre_on_screen(h, r));
  pump(b);
}

void type(Binding& b, ControlIndex control, const std::string& utf8) {
  Win32Binding& w = binding_of(b);
  const HWND h = w.handle(control);
  if (h == nullptr) return;
  SetFocus(h);
  pump(b);
  std::vector<INPUT> in;
  press(in, VK_HOME, 0);
  press(in, VK_END, MOD_SHIFT);
  std::wstring text;
  if (!utf8.empty()) {
    text.resize(utf8.size());
    text.resize(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                                             text.data(), static_cast<int>(text.size()))));
  }
  if (text.empty()) press(in, VK_DELETE, 0);
  for (const wchar_t c : text) {
    if (c < 0x20 || c == 0x7F) {
      if (const std::optional<KeyArgs> k = control_character_key(static_cast<unsigned char>(c))) {
        press(in, static_cast<WORD>(k->key), k->modifiers);
      }
      continue;
    }
    const SHORT scan = c < 0x80 ? VkKeyScanW(c) : -1;
    if (scan != -1 && (scan & 0x600) == 0) {
      press(in, static_cast<WORD>(scan & 0xFF), (scan & 0x100) != 0 ? MOD_SHIFT : 0);
    } else {
      in.push_back(unicode_input(c, false));
      in.push_back(unicode_input(c, true));
    }
  }
  send(in);
  pump(b);
}

void key(Binding& b, ControlIndex focus, std::int32_t vk, std::int32_t modifiers, bool extended) {
  Win32Binding& w = binding_of(b);
  // With a list or calendar open the key goes there, where the focus already is:
  // moving the focus would close it.
  if (const HWND h = w.handle(focus); h != nullptr && !something_open(w)) SetFocus(h);
  pump(b);
  std::vector<INPUT> in;
  press(in, static_cast<WORD>(vk), modifiers, extended);
  send(in);
  pump(b);
}

bool open_list(Binding& b, ControlIndex combo) {
  Win32Binding& w = binding_of(b);
  const HWND h = w.handle(combo);
  if (h == nullptr) return false;
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  GetComboBoxInfo(h, &info);
  click_screen(centre_on_screen(h, info.rcButton));
  return pump_until(w, [&] { return w.handle(combo) == nullptr || win32::combo_dropped(h); }, 1000) &&
         w.handle(combo) != nullptr;
}

bool open_calendar(Binding& b, ControlIndex picker) {
  Win32Binding& w = binding_of(b);
  const HWND h = w.handle(picker);
  if (h == nullptr) return false;
  RECT r;
  GetClientRect(h, &r);
  // The drop-down button at the picker's right end.
  r.left = r.right - 16;
  click_screen(centre_on_screen(h, r));
  return pump_until(w, [&] { return w.handle(picker) == nullptr || win32::calendar_open(h); }, 1000) &&
         w.handle(picker) != nullptr;
}

bool choose(Binding& b, ControlIndex combo, int index) {
  Win32Binding& w = binding_of(b);
  const HWND h = w.handle(combo);
  if (h == nullptr || index < 0 || index >= static_cast<int>(SendMessageW(h, CB_GETCOUNT, 0, 0))) return false;
  if (!open_list(b, combo)) return false;
  const HWND list = win32::combo_list(h);
  RECT item{}, shown{};
  GetClientRect(list, &shown);
  SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
  if (item.top < shown.top || item.bottom > shown.bottom) {
    // Scrolled into view first, as the user would with the list's scroll bar, the
    // pointer in the list (outside it, the list scrolls back towards the pointer).
    move_to(centre_on_screen(list, shown));
    pump(b);
    SendMessageW(list, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
    SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
  }
  click_screen(centre_on_screen(list, item));
  pump_until(w, [&] { return w.handle(combo) == nullptr || !win32::combo_dropped(h); }, 1000);
  pump(b);
  return true;
}

void pick(Binding& b, ControlIndex picker, const PickerFields& f) {
  Win32Binding& w = binding_of(b);
  const HWND h = w.handle(picker);
  if (h == nullptr) return;
  NMDATETIMECHANGE change{};
  change.nmhdr.hwndFrom = h;
  change.nmhdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(h));
  change.nmhdr.code = DTN_DATETIMECHANGE;
  change.dwFlags = GDT_VALID;
  change.st.wYear = static_cast<WORD>(f.year);
  change.st.wMonth = static_cast<WORD>(f.month);
  change.st.wDay = static_cast<WORD>(f.day);
  change.st.wHour = static_cast<WORD>(f.hour);
  change.st.wMinute = static_cast<WORD>(f.minute);
  change.st.wSecond = static_cast<WORD>(f.second);
  SendMessageW(h, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&change.st));
  SendMessageW(GetParent(h), WM_NOTIFY, change.nmhdr.idFrom, reinterpret_cast<LPARAM>(&change));
  pump(b);
}

void request_close(Binding& b) {
  Win32Binding& w = binding_of(b);
  if (w.window() == nullptr) return;
  // The close box of the caption bar, clicked; the system command if the frame
  // has none to click.
  TITLEBARINFOEX bar{};
  bar.cbSize = sizeof bar;
  SendMessageW(w.window(), WM_GETTITLEBARINFOEX, 0, reinterpret_cast<LPARAM>(&bar));
  const RECT& box = bar.rgrect[5];
  if (box.right > box.left) {
    click_screen(POINT{(box.left + box.right) / 2, (box.top + box.bottom) / 2});
    pump_until(w, [&] { return w.window() == nullptr; }, 1000);
  }
  if (w.window() != nullptr) SendMessageW(w.window(), WM_SYSCOMMAND, SC_CLOSE, 0);
  pump(b);
}

bool window_open(Binding& b) { return binding_of(b).window() != nullptr; }

Text shown_text(Binding& b, ControlIndex control) {
  const HWND h = binding_of(b).handle(control);
  return h != nullptr ? win32::cp936_or_marks(window_text(h)) : Text();
}

bool shown_ticked(Binding& b, ControlIndex box) {
  const HWND h = binding_of(b).handle(box);
  return h != nullptr && SendMessageW(h, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

std::size_t shown_item_count(Binding& b, ControlIndex combo) {
  const HWND h = binding_of(b).handle(combo);
  const LRESULT n = h != nullptr ? SendMessageW(h, CB_GETCOUNT, 0, 0) : 0;
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

Text shown_item(Binding& b, ControlIndex combo, std::size_t index) {
  const HWND h = binding_of(b).handle(combo);
  if (h == nullptr || index >= shown_item_count(b, combo)) return Text();
  const auto i = static_cast<WPARAM>(index);
  std::wstring item(static_cast<std::size_t>(SendMessageW(h, CB_GETLBTEXTLEN, i, 0)) + 1, L'\0');
  const LRESULT len = SendMessageW(h, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()));
  item.resize(len > 0 ? static_cast<std::size_t>(len) : 0);
  return win32::cp936_or_marks(item);
}

TextList shown_items(Binding& b, ControlIndex combo) {
  TextList items;
  const std::size_t n = shown_item_count(b, combo);
  items.reserve(n);
  for (std::size_t i = 0; i < n; ++i) items.push_back(shown_item(b, combo, i));
  return items;
}

PickerFields shown_picker(Binding& b, ControlIndex picker) {
  const HWND h = binding_of(b).handle(picker);
  return h != nullptr ? win32::read_picker(h) : PickerFields{};
}

ControlIndex focused(Binding& b) {
  const HWND f = GetFocus();
  return f != nullptr ? binding_of(b).index_of(f) : NO_CONTROL;
}

int timer_period(Binding& b) { return binding_of(b).timer_period(); }

}  // namespace tc::win32_input
