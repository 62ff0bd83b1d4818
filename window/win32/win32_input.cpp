/*
 * Drives the binding's window the way a user would and reads back what its controls show. Each
 * action finds the control's handle through the binding, produces clicks or keys with the shared
 * input helpers, and then calls pump so that the messages it caused are dispatched before it
 * returns. pump_until lets an action wait for a visible result, such as a list opening, with a
 * one-second limit. The readers query the controls directly, and they return an empty or zero
 * value when the control has no window.
 */
#include "window/win32/win32_input.h"

#include <vector>

#include "window/win32/input_events.h"
#include "window/win32/win32_text.h"
#include "window/win32/win32_window.h"

namespace tc::win32_input {

using win32::binding_of;
using win32::Win32Binding;

namespace {

// The controls' own timer message (a caret's blink, a themed button's hover
// animation), which never says that input is still being handled.
constexpr UINT WM_SYSTEM_TIMER = 0x0118;

// Housekeeping marks a control's system timer message. pump counts it as work done but not as
// activity, so a blinking caret cannot keep the quiet period from ever running out.
enum class Ran { Nothing, Housekeeping, Message };

// Runs one message if there is one.
Ran run_one(Win32Binding& w) {
  MSG msg;
  // PM_REMOVE takes the message off the queue. WM_QUIT is reported as a Message but is not
  // dispatched.
  if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) return Ran::Nothing;
  if (msg.message == WM_QUIT) return Ran::Message;  // the window has closed; nothing more runs
  w.dispatch(msg);
  return msg.message == WM_SYSTEM_TIMER ? Ran::Housekeeping : Ran::Message;
}

// Runs messages until ready() or limit_ms.
template <class F>
bool pump_until(Win32Binding& w, F ready, int limit_ms) {
  const DWORD start = GetTickCount();
  while (!ready()) {
    // The unsigned subtraction stays correct when GetTickCount wraps. On timeout the loop returns
    // false even if ready() would have become true a moment later.
    if (GetTickCount() - start > static_cast<DWORD>(limit_ms)) return false;
    // With an empty queue the loop sleeps up to 5 ms or until new input arrives, so it does not
    // spin.
    if (run_one(w) == Ran::Nothing) MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
  return true;
}

// Whether a combo box's list or a picker's calendar of the window is open.
bool something_open(const Win32Binding& w) {
  // Every control in the window definition is checked, and controls without a window are skipped.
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
  // The buffer holds one extra wide character for the terminator, and it is then cut down to the
  // count GetWindowTextW actually copied.
  std::wstring text(static_cast<std::size_t>(n) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(h, text.data(), n + 1)));
  return text;
}

}  // namespace

// Only real messages move `last`. Example with quiet_ms 20: messages arrive at 0 and 10 ms and the
// queue is empty at 30 ms; 30 − 10 ≥ 20, so pump returns. The limit is checked first, so a steady
// stream of messages ends it at limit_ms.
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

// Unlike pump, this runs for the full ms whatever arrives. It sleeps only for the time that
// remains, so it never oversleeps past ms.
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
  // The foreground change may not be immediate. The wait's result is ignored, and pump runs either
  // way.
  pump_until(w, [&] { return GetForegroundWindow() == w.window(); }, 1000);
  pump(b);
}

void click(Binding& b, ControlIndex control) {
  Win32Binding& w = binding_of(b);
  const HWND h = w.handle(control);
  if (h == nullptr) return;
  RECT r;
  GetClientRect(h, &r);
  // The click is aimed at the middle of the control's client rectangle, not of its frame.
  click_screen(centre_on_screen(h, r));
  pump(b);
}

void type(Binding& b, ControlIndex control, const std::string& utf8) {
  Win32Binding& w = binding_of(b);
  const HWND h = w.handle(control);
  if (h == nullptr) return;
  SetFocus(h);
  pump(b);
  std::wstring text;
  if (!utf8.empty()) {
    // UTF-8 never takes fewer bytes than UTF-16 takes units, so utf8.size() is enough room.
    // Example: "日" is 3 bytes and becomes 1 unit. The string is then cut to the converted count,
    // and a failed conversion returns 0, which leaves it empty.
    text.resize(utf8.size());
    text.resize(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                                             text.data(), static_cast<int>(text.size()))));
  }
  std::vector<INPUT> in;
  replace_text(in, text);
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
  // rcButton is the arrow's rectangle in the combo box's client coordinates.
  click_screen(centre_on_screen(h, info.rcButton));
  // The wait also ends if the combo box loses its window, and the final check turns that case into
  // false.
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
  // CB_GETCOUNT returning CB_ERR (−1) makes every index fail this check.
  if (h == nullptr || index < 0 || index >= static_cast<int>(SendMessageW(h, CB_GETCOUNT, 0, 0))) return false;
  if (!open_list(b, combo)) return false;
  const HWND list = win32::combo_list(h);
  RECT item{}, shown{};
  GetClientRect(list, &shown);
  SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
  // An item rectangle that reaches outside the list's client area means the item is scrolled out
  // of view.
  if (item.top < shown.top || item.bottom > shown.bottom) {
    // Scrolled into view first, as the user would with the list's scroll bar, the
    // pointer in the list (outside it, the list scrolls back towards the pointer).
    move_to(centre_on_screen(list, shown));
    pump(b);
    SendMessageW(list, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
    // The rectangle is read again because LB_SETTOPINDEX has moved the item.
    SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
  }
  click_screen(centre_on_screen(list, item));
  // Whether the list closed is not checked: true only means the item was clicked.
  pump_until(w, [&] { return w.handle(combo) == nullptr || !win32::combo_dropped(h); }, 1000);
  pump(b);
  return true;
}

void pick(Binding& b, ControlIndex picker, const PickerFields& f) {
  Win32Binding& w = binding_of(b);
  const HWND h = w.handle(picker);
  if (h == nullptr) return;
  // The notification is built by hand and sent to the picker's parent, which is where control
  // notifications go, so the program handles it like a change the user made. No range check is
  // done here, unlike write_picker; each field is only cast to WORD.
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
  // Element 5 of rgrect is the close button. An empty rectangle means the frame has none.
  const RECT& box = bar.rgrect[5];
  if (box.right > box.left) {
    click_screen(POINT{(box.left + box.right) / 2, (box.top + box.bottom) / 2});
    pump_until(w, [&] { return w.window() == nullptr; }, 1000);
  }
  // This also runs when the click did not close the window within a second.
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
  // A negative count such as CB_ERR is clamped to 0.
  const LRESULT n = h != nullptr ? SendMessageW(h, CB_GETCOUNT, 0, 0) : 0;
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

Text shown_item(Binding& b, ControlIndex combo, std::size_t index) {
  const HWND h = binding_of(b).handle(combo);
  if (h == nullptr || index >= shown_item_count(b, combo)) return Text();
  const auto i = static_cast<WPARAM>(index);
  std::wstring item(static_cast<std::size_t>(SendMessageW(h, CB_GETLBTEXTLEN, i, 0)) + 1, L'\0');
  // CB_GETLBTEXT returns the copied length or CB_ERR; a negative result leaves the item empty.
  const LRESULT len = SendMessageW(h, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()));
  item.resize(len > 0 ? static_cast<std::size_t>(len) : 0);
  return win32::cp936_or_marks(item);
}

TextList shown_items(Binding& b, ControlIndex combo) {
  TextList items;
  const std::size_t n = shown_item_count(b, combo);
  items.reserve(n);
  // Each shown_item call reads the count again, so an item that disappears in the meantime comes
  // back as empty text.
  for (std::size_t i = 0; i < n; ++i) items.push_back(shown_item(b, combo, i));
  return items;
}

PickerFields shown_picker(Binding& b, ControlIndex picker) {
  const HWND h = binding_of(b).handle(picker);
  return h != nullptr ? win32::read_picker(h) : PickerFields{};
}

ControlIndex focused(Binding& b) {
  // GetFocus only sees the focus of this thread's input queue; a window the binding does not know
  // is mapped by index_of.
  const HWND f = GetFocus();
  return f != nullptr ? binding_of(b).index_of(f) : NO_CONTROL;
}

int timer_period(Binding& b) { return binding_of(b).timer_period(); }

}  // namespace tc::win32_input
