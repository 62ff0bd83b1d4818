// The window, its message loop with the key filter, posted calls, the timer, the
// error box and the end of the process.
#include "window/win32/win32_window.h"

#include <cstdio>
#include <cstdlib>

#include "window/win32/win32_text.h"

namespace tc::win32 {
namespace {

// The constructor registers the main window class under this name and build creates the window by
// it, so the two uses must agree.
constexpr wchar_t WINDOW_CLASS[] = L"TimeCalculatorWindow";
// A fixed single border, caption bar, system menu, close and minimise boxes; no
// maximise box and no sizing frame.
constexpr DWORD WINDOW_STYLE = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;

// WM_SYSKEYDOWN counts too, so keys pressed with Alt held still reach the key filter.
bool is_key_down(const MSG& m) { return m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN; }

}  // namespace

// Deletes every per-control font and the shared UI font, then empties the holder so a second
// release deletes nothing again.
void Fonts::release() {
  for (HFONT f : own) {
    if (f != nullptr) DeleteObject(f);
  }
  own.clear();
  if (ui != nullptr) DeleteObject(ui);
  ui = nullptr;
}

// Initialises the common control classes the table needs (standard, date and Win95 classes), then
// registers the main window class and the label class; the window procedure is the static
// window_proc, which finds the binding through CreateWindowExW's last argument.
Win32Binding::Win32Binding() {
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_DATE_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&icc);
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = &Win32Binding::window_proc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  // A system colour index plus one is the Win32 form of a class background brush: the window is
  // painted in the button-face colour, the same one on_colour gives its controls.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = WINDOW_CLASS;
  RegisterClassExW(&wc);
  register_label_class(instance);
}

Win32Binding::~Win32Binding() {
  model_ = nullptr;  // the model may be gone already: nothing is reported from here on
  // DestroyWindow sends WM_DESTROY, which runs destroyed() and posts the quit message; the fonts
  // are released only after that, once no control can draw with them.
  if (window_ != nullptr) DestroyWindow(window_);
  fonts_.release();
}

Win32Binding& binding_of(Binding& b) { return static_cast<Win32Binding&>(b); }

// Any index outside the table gives nullptr, so each setter below does nothing for it; after
// WM_DESTROY every entry is nullptr as well.
HWND Win32Binding::handle(ControlIndex i) const {
  return i >= 0 && static_cast<std::size_t>(i) < controls_.size() ? controls_[static_cast<std::size_t>(i)] : nullptr;
}

// Walks up the parent chain, so a child window inside a control, such as a combo box's edit field,
// maps to that control even when it is not in index_ itself.
ControlIndex Win32Binding::index_of(HWND hwnd) const {
  for (HWND h = hwnd; h != nullptr; h = GetParent(h)) {
    const auto at = index_.find(h);
    if (at != index_.end()) return at->second;
  }
  // A picker's calendar is a pop-up of its own while it is dropped down.
  const auto defs = window_definition();
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    if (defs[i].kind != ControlKind::DatePicker || controls_[i] == nullptr) continue;
    const HWND calendar = picker_calendar(controls_[i]);
    if (calendar != nullptr && (calendar == hwnd || IsChild(calendar, hwnd))) return static_cast<ControlIndex>(i);
  }
  return NO_CONTROL;
}

// Stores the model, creates the main window with this binding as its creation parameter, then
// makes every control of the table; returns false when the window or any control cannot be made.
// Entry 0 of the table is the window: its text becomes the caption, and controls_[0] and index_
// map it to WINDOW.
bool Win32Binding::build(WindowModel& model, const PickerFields& now) {
  model_ = &model;
  const auto defs = window_definition();
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  window_ = CreateWindowExW(0, WINDOW_CLASS, wide(defs[0].text).c_str(), WINDOW_STYLE, CW_USEDEFAULT, CW_USEDEFAULT,
                            WINDOW_OUTER_WIDTH, WINDOW_OUTER_HEIGHT, nullptr, nullptr, instance, this);
  if (window_ == nullptr) return false;
  // The DPI and the fonts first: every control is then made in its place at this
  // DPI with its font.
  dpi_ = window_dpi(window_);
  fonts_ = make_fonts(window_, dpi_);
  size_window();
  controls_.assign(defs.size(), nullptr);
  // One seen value per table entry, so on_notify can index it by control index; entries that are
  // not pickers keep the default.
  picker_seen_.assign(defs.size(), PickerFields{});
  controls_[0] = window_;
  index_[window_] = WINDOW;
  // Creating controls, setting fonts and sizing combo boxes all raise notifications; while quiet_
  // is above zero on_command and on_notify drop them, so the model sees no events during the
  // build.
  ++quiet_;
  // Group boxes first, so every control can be placed into its parent.
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 1; i < defs.size(); ++i) {
      const ControlDefinition& d = defs[i];
      // Pass 0 takes only group boxes and pass 1 everything else; timers have no window and are
      // skipped in both passes. For example, a check box whose parent is a group box finds that
      // box already in controls_ when pass 1 reaches it.
      if ((d.kind == ControlKind::GroupBox) != (pass == 0) || d.kind == ControlKind::Timer) continue;
      // d.parent is a table index; index 0 is the window itself, already stored in controls_[0].
      const HWND parent = controls_[static_cast<std::size_t>(d.parent)];
      const Place at = place_of(static_cast<ControlIndex>(i));
      HWND h = nullptr;
      switch (d.kind) {
        case ControlKind::Label: h = create_label(parent, d, at); break;
        case ControlKind::GroupBox: h = create_group_box(parent, d, at); break;
        case ControlKind::Button: h = create_button(parent, d, at); break;
        case ControlKind::CheckBox: h = create_check_box(parent, d, at); break;
        case ControlKind::EditBox: h = create_edit(parent, d, at); break;
        case ControlKind::ComboBox: h = create_combo(parent, d, at); break;
        case ControlKind::DatePicker:
          h = create_picker(parent, d, at, now);
          // The picker starts at `now`, so its first DTN_DATETIMECHANGE is compared against that
          // value.
          picker_seen_[i] = now;
          break;
        case ControlKind::Timer:
        case ControlKind::Window: break;
      }
      // quiet_ is lowered before this early return too, so it stays balanced on every path out of
      // build.
      if (h == nullptr) {
        --quiet_;
        return false;
      }
      controls_[i] = h;
      index_[h] = static_cast<ControlIndex>(i);
      dress(static_cast<ControlIndex>(i));
      // A combo box's edit field and drop-down list are windows of their own; mapping them as well
      // lets index_of find the combo for keys and commands from either, where the parent walk
      // alone may not reach it.
      if (d.kind == ControlKind::ComboBox) {
        if (const HWND field = combo_field(h)) index_[field] = static_cast<ControlIndex>(i);
        if (const HWND list = combo_list(h)) index_[list] = static_cast<ControlIndex>(i);
      }
    }
  }
  --quiet_;
  // Only from here on do posted calls wake the loop: calls posted earlier wait in posted_ and run
  // with the next WM_RUN_POSTED.
  post_target_ = window_;
  const std::span<const ControlIndex> order = tab_order();
  // Focus goes to the first control in tab order; show_centred repeats this only when nothing has
  // focus.
  if (!order.empty()) SetFocus(handle(order.front()));
  return true;
}

// Scales the table's 96-DPI rectangle to the current DPI; the control id handed to the child is
// its table index, so a control's id and its index are the same number.
Place Win32Binding::place_of(ControlIndex i) const {
  const ControlDefinition& d = window_definition()[static_cast<std::size_t>(i)];
  // A combo box's window is its field with the list open below it.
  const int height = d.kind == ControlKind::ComboBox ? COMBO_DROPPED_HEIGHT : d.height;
  return Place{scale(d.left), scale(d.top), scale(d.width), scale(height),
               reinterpret_cast<HMENU>(static_cast<INT_PTR>(i))};
}

// Uses the control's own font when make_fonts made one for that index, else the shared UI font;
// FALSE asks for no redraw, and a combo box's parts are sized only after its font is set.
void Win32Binding::dress(ControlIndex i) {
  const auto at = static_cast<std::size_t>(i);
  const HFONT font = fonts_.own[at] != nullptr ? fonts_.own[at] : fonts_.ui;
  SendMessageW(controls_[at], WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  const ControlDefinition& d = window_definition()[at];
  if (d.kind == ControlKind::ComboBox) size_combo_parts(controls_[at], d, *this);
}

// outer_size turns the scaled client size into a window size for WINDOW_STYLE at this DPI; when
// the window already has that size, SetWindowPos is skipped, avoiding a needless resize and
// repaint.
void Win32Binding::size_window() {
  const SIZE outer = outer_size(WINDOW_STYLE, 0, scale(WIN32_CLIENT_WIDTH), scale(WIN32_CLIENT_HEIGHT), dpi_);
  RECT r{};
  GetWindowRect(window_, &r);
  if (r.right - r.left == outer.cx && r.bottom - r.top == outer.cy) return;
  SetWindowPos(window_, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
}

// The old fonts stay alive until every control has been handed a new one, since a control draws
// with the font it was last given; only then are they released.
void Win32Binding::apply_dpi(UINT dpi) {
  dpi_ = dpi;
  Fonts old = fonts_;
  fonts_ = make_fonts(window_, dpi);
  // Moving and refonting controls can raise change notifications; the quiet count keeps them from
  // the model.
  ++quiet_;
  for (std::size_t i = 1; i < controls_.size(); ++i) {
    const HWND h = controls_[i];
    if (h == nullptr) continue;
    const Place at = place_of(static_cast<ControlIndex>(i));
    // The size before the font: a combo box sets its field's height anew on both.
    SetWindowPos(h, nullptr, at.left, at.top, at.width, at.height, SWP_NOZORDER | SWP_NOACTIVATE);
    dress(static_cast<ControlIndex>(i));
  }
  --quiet_;
  size_window();
  InvalidateRect(window_, nullptr, TRUE);
  old.release();
}

// Centres on the monitor that holds the window (the primary one if none does), shows it, paints at
// once and brings it to the foreground. For example, a window 473 pixels wide on a monitor 1920
// wide starting at 0 goes to left (1920 - 473) / 2 = 723.
void Win32Binding::show_centred() {
  if (window_ == nullptr) return;
  RECT r{};
  GetWindowRect(window_, &r);
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY), &mi);
  const int w = r.right - r.left;
  const int h = r.bottom - r.top;
  const int left = mi.rcMonitor.left + (mi.rcMonitor.right - mi.rcMonitor.left - w) / 2;
  const int top = mi.rcMonitor.top + (mi.rcMonitor.bottom - mi.rcMonitor.top - h) / 2;
  SetWindowPos(window_, nullptr, left, top, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
  ShowWindow(window_, SW_SHOW);
  UpdateWindow(window_);
  SetForegroundWindow(window_);
  const std::span<const ControlIndex> order = tab_order();
  if (!order.empty() && GetFocus() == nullptr) SetFocus(handle(order.front()));
}

// Runs until GetMessageW returns 0, for the WM_QUIT posted from WM_DESTROY, or -1 on an error.
void Win32Binding::run_loop() {
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) dispatch(msg);
}

// Only key-down messages pass through the filter; a key the model takes is never translated, so no
// WM_CHAR follows it and the control never sees the key.
void Win32Binding::dispatch(const MSG& msg) {
  if (is_key_down(msg) && filter_key(msg)) return;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

// Only keys for windows that map to a control reach the model; the message is swallowed whenever
// the model's decision is anything but PassOn.
bool Win32Binding::filter_key(const MSG& msg) {
  if (model_ == nullptr || window_ == nullptr) return false;
  const ControlIndex control = index_of(msg.hwnd);
  if (control == NO_CONTROL) return false;
  const std::int32_t key = key_code(msg.wParam);
  const std::int32_t modifiers = modifier_state(msg.wParam);
  // A key for a combo box's open list or a picker's open calendar belongs to it
  // (Enter there confirms the item, raising item_selected): the model gives it the
  // window's Tab and Esc, and no key_down.
  const HWND h = handle(control);
  const ControlKind kind = window_definition()[static_cast<std::size_t>(control)].kind;
  const bool open_list = h != nullptr && ((kind == ControlKind::ComboBox && combo_dropped(h)) ||
                                          (kind == ControlKind::DatePicker && calendar_open(h)));
  return model_->on_key(control, KeyArgs{key, modifiers}, open_list ? KeyTarget::OpenList : KeyTarget::Control) !=
         KeyDecision::PassOn;
}

// WM_CLOSE falls to DefWindowProcW in on_message, which destroys the window and so reaches
// destroyed().
void Win32Binding::close_window() {
  if (window_ != nullptr) SendMessageW(window_, WM_CLOSE, 0, 0);
}

void Win32Binding::set_caption(ControlIndex label, TextView caption) {
  const HWND h = handle(label);
  if (h == nullptr) return;
  const std::wstring text = wide(caption);
  wchar_t shown[256];
  const int n = GetWindowTextW(h, shown, 256);
  // The same text again changes nothing on screen: no repaint (the countdown sets
  // both labels every second, the days mostly unchanged).
  if (n < 255 && text == std::wstring_view(shown, static_cast<std::size_t>(n))) return;
  SetWindowTextW(h, text.c_str());  // the label draws its new text at once
}

// Reads the UTF-16 text with room for the terminator, then trims to the length actually copied,
// which may be shorter if the text changed between the two calls.
FieldText Win32Binding::edit_text(ControlIndex control) {
  const HWND h = handle(control);
  if (h == nullptr) return FieldText{};
  const int n = GetWindowTextLengthW(h);
  std::wstring text(static_cast<std::size_t>(n) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(h, text.data(), n + 1)));
  // A character code page 936 has no form for is reported, not handed on as "?".
  if (std::optional<Text> exact = cp936(text)) return FieldText{std::move(*exact), true};
  return FieldText{cp936_or_marks(text), false};
}

// Only BST_CHECKED counts; an indeterminate state reads as not ticked.
bool Win32Binding::ticked(ControlIndex box) {
  const HWND h = handle(box);
  return h != nullptr && SendMessageW(h, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// A write of the binding's own: any notification BM_SETCHECK causes is dropped, so the model gets
// no on_clicked.
void Win32Binding::set_ticked(ControlIndex box, bool on) {
  if (const HWND h = handle(box)) {
    ++quiet_;
    SendMessageW(h, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
    --quiet_;
  }
}

// CB_GETCURSEL gives CB_ERR, which is -1, when nothing is selected: the same value as for a
// control that does not exist.
std::int32_t Win32Binding::selected_index(ControlIndex combo) {
  const HWND h = handle(combo);
  return h != nullptr ? static_cast<std::int32_t>(SendMessageW(h, CB_GETCURSEL, 0, 0)) : -1;
}

void Win32Binding::clear_combo(ControlIndex combo) {
  if (const HWND h = handle(combo)) {
    ++quiet_;
    clear_combo_items(h);
    --quiet_;
  }
}

void Win32Binding::add_combo_item(ControlIndex combo, TextView item) {
  if (const HWND h = handle(combo)) {
    ++quiet_;
    add_combo_text(h, item);
    --quiet_;
  }
}

void Win32Binding::select_combo_item(ControlIndex combo, std::int32_t index) {
  if (const HWND h = handle(combo)) {
    ++quiet_;
    select_combo_text(h, index);
    --quiet_;
  }
}

PickerFields Win32Binding::picker(ControlIndex p) {
  const HWND h = handle(p);
  return h != nullptr ? read_picker(h) : PickerFields{};
}

// Returns whether the picker took the fields; picker_seen_ is refreshed from what the picker now
// shows, not from f, so the next notification is compared against its real value.
bool Win32Binding::set_picker(ControlIndex p, const PickerFields& f) {
  const HWND h = handle(p);
  if (h == nullptr) return false;
  ++quiet_;
  const bool held = write_picker(h, f);
  --quiet_;
  picker_seen_[static_cast<std::size_t>(p)] = read_picker(h);
  return held;
}

void Win32Binding::set_picker_format(ControlIndex p, TextView format) {
  if (const HWND h = handle(p)) {
    ++quiet_;
    set_format(h, format);
    --quiet_;
  }
}

// Any running period timer stops first, and a period of zero or less leaves it stopped; each tick
// reaches the model as on_periodic.
void Win32Binding::set_timer(std::int32_t period_ms) {
  if (window_ == nullptr) return;
  KillTimer(window_, TIMER_ID);
  timer_period_ = period_ms;
  if (period_ms > 0) SetTimer(window_, TIMER_ID, static_cast<UINT>(period_ms), nullptr);
}

void Win32Binding::set_focus(ControlIndex control) {
  if (const HWND h = handle(control)) SetFocus(h);
}

// With no owner window the box still shows after the main window is gone; MB_SETFOREGROUND brings
// it in front.
void Win32Binding::show_error_box(TextView caption, TextView text) {
  MessageBoxW(nullptr, wide(text).c_str(), wide(caption).c_str(), MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

// Callable from any thread: the call is queued first, then the window is woken; before build and
// after WM_DESTROY the target is null and the call only waits in the queue.
void Win32Binding::post(std::function<void()> call) {
  posted_.push(std::move(call));
  if (const HWND target = post_target_.load()) PostMessageW(target, WM_RUN_POSTED, 0, 0);
}

// Each delayed call gets a timer id of its own, counted up from next_delayed_id_, and WM_TIMER
// with that id runs it once; without a window the call is dropped.
void Win32Binding::post_after(std::uint32_t delay_ms, std::function<void()> call) {
  if (window_ == nullptr) return;
  const UINT_PTR id = next_delayed_id_++;
  if (next_delayed_id_ == 0) next_delayed_id_ = FIRST_DELAYED_ID;  // after 2^64 calls
  delayed_[id] = std::move(call);
  SetTimer(window_, id, delay_ms, nullptr);
}

// Milliseconds since the system started, wrapping about every 49.7 days.
std::uint32_t Win32Binding::tick_ms() { return GetTickCount(); }

// Standard output and error are flushed first so nothing buffered is lost when ExitProcess ends
// the process.
void Win32Binding::end_process(int exit_code) {
  std::fflush(stdout);
  std::fflush(stderr);
  ExitProcess(static_cast<UINT>(exit_code));
}

// WM_NCCREATE is the first message that carries CreateWindowExW's last argument, the binding; it
// is kept in GWLP_USERDATA, and any message arriving before it goes to DefWindowProcW.
LRESULT CALLBACK Win32Binding::window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lp);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<Win32Binding*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(hwnd, msg, wp, lp);
  return self->on_message(hwnd, msg, wp, lp);
}

LRESULT Win32Binding::on_message(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND:
      // lp is the sending control's handle; zero means a menu or accelerator command, which comes
      // from no control.
      if (lp != 0) on_command(reinterpret_cast<HWND>(lp), HIWORD(wp));
      return 0;
    case WM_NOTIFY:
      on_notify(*reinterpret_cast<const NMHDR*>(lp));
      return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      return on_colour(reinterpret_cast<HDC>(wp), reinterpret_cast<HWND>(lp));
    case WM_TIMER:
      // TIMER_ID is the period timer; any other id is a delayed call made by post_after.
      if (wp == TIMER_ID) {
        if (model_ != nullptr) model_->on_periodic();
      } else if (const auto at = delayed_.find(wp); at != delayed_.end()) {
        KillTimer(hwnd, wp);  // once
        // The call is moved out and erased before it runs, so a call that posts another delayed
        // call or pumps messages finds the map already consistent.
        const std::function<void()> call = std::move(at->second);
        delayed_.erase(at);
        call();
      }
      return 0;
    case WM_RUN_POSTED:
      posted_.run_all();
      return 0;
    case WM_DPICHANGED: {
      const auto* suggested = reinterpret_cast<const RECT*>(lp);
      // HIWORD(wp) is the new DPI; controls and fonts are rescaled first, then the window moves to
      // the suggested top-left corner while keeping the size size_window has just set.
      apply_dpi(HIWORD(wp));
      SetWindowPos(hwnd, nullptr, suggested->left, suggested->top, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
      return 0;
    }
    case WM_DESTROY:
      destroyed();
      // PostQuitMessage makes run_loop's GetMessageW return 0, ending the loop.
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wp, lp);
  }
}

void Win32Binding::destroyed() {
  // From here on no operation touches a control: every handle is forgotten, and
  // calls posted later stay queued (the model refuses them at shutdown).
  post_target_ = nullptr;
  KillTimer(window_, TIMER_ID);
  for (const auto& [id, call] : delayed_) KillTimer(window_, id);
  delayed_.clear();
  timer_period_ = 0;
  // Entries are nulled rather than removed, so the table keeps its size and handle() gives nullptr
  // for every index.
  controls_.assign(controls_.size(), nullptr);
  index_.clear();
  window_ = nullptr;
}

void Win32Binding::on_command(HWND from, UINT code) {
  const ControlIndex i = index_of(from);
  // Drops notifications from unknown windows, from the window itself and any raised by the
  // binding's own writes.
  if (model_ == nullptr || i == NO_CONTROL || i == WINDOW || quiet_ > 0) return;
  switch (window_definition()[static_cast<std::size_t>(i)].kind) {
    case ControlKind::Button:
    case ControlKind::CheckBox:
      if (code == BN_CLICKED) model_->on_clicked(i);
      break;
    case ControlKind::EditBox:
      if (code == EN_CHANGE) model_->on_text_changed(i);
      break;
    case ControlKind::ComboBox: {
      // A choice confirmed in the open list (CBN_SELENDOK), or made with the arrow
      // keys in the closed box. The field still shows the old text now: the event
      // is handled from a posted call, after the box has updated it.
      const bool chosen = code == CBN_SELENDOK || (code == CBN_SELCHANGE && !combo_dropped(from));
      if (chosen) {
        WindowModel& m = *model_;
        // The model reference is captured rather than this; the call runs from the next
        // WM_RUN_POSTED, after the combo box has finished its update.
        post([&m, i] { m.on_item_selected(i); });
      }
      break;
    }
    default: break;
  }
}

void Win32Binding::on_notify(const NMHDR& n) {
  const ControlIndex i = index_of(n.hwndFrom);
  if (model_ == nullptr || i == NO_CONTROL || quiet_ > 0) return;
  if (window_definition()[static_cast<std::size_t>(i)].kind != ControlKind::DatePicker) return;
  if (n.code != DTN_DATETIMECHANGE) return;
  // The picker sometimes reports a change that leaves its value as it was: that is
  // no change.
  const PickerFields now = read_picker(n.hwndFrom);
  PickerFields& seen = picker_seen_[static_cast<std::size_t>(i)];
  // Only the six date and time fields are compared.
  const bool same = now.year == seen.year && now.month == seen.month && now.day == seen.day && now.hour == seen.hour &&
                    now.minute == seen.minute && now.second == seen.second;
  seen = now;
  if (!same) model_->on_picker_changed(i);
}

// Every static and button control gets the button-face background colour and brush, so it blends
// with the window's class background.
LRESULT Win32Binding::on_colour(HDC dc, HWND control) {
  const ControlIndex i = index_of(control);
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  if (i != NO_CONTROL && i != WINDOW) {
    const ControlDefinition& d = window_definition()[static_cast<std::size_t>(i)];
    // A group box's title in its own colour; check boxes black on the button face.
    SetTextColor(dc, d.kind == ControlKind::GroupBox ? RGB(d.colour.red, d.colour.green, d.colour.blue) : RGB(0, 0, 0));
  }
  return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}

}  // namespace tc::win32

namespace tc {

// The program sees only Binding, while the Win32 type stays in the binding's own files.
std::unique_ptr<Binding> make_win32_binding() { return std::make_unique<win32::Win32Binding>(); }

}  // namespace tc
