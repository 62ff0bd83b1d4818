// The Win32 binding's shared state and the entry points of its files (conventions
// in win32_binding.h). Holds Windows types: only the binding, its input helpers
// and its tests include it.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <commctrl.h>

// winuser.h's hot-key modifier macros would replace the window model's MOD_SHIFT
// and MOD_ALT constants; the binding registers no hot key.
#undef MOD_ALT
#undef MOD_SHIFT
#undef MOD_CONTROL

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "window/binding.h"
#include "window/model.h"
#include "window/posted_calls.h"
#include "window/win32/win32_binding.h"

namespace tc::win32 {

// The private messages of the window.
inline constexpr UINT WM_RUN_POSTED = WM_APP + 1;  // run the calls posted so far
inline constexpr UINT_PTR TIMER_ID = 1;
// Delayed calls (post_after) each run from a one-shot window timer of its own,
// numbered from here up.
inline constexpr UINT_PTR FIRST_DELAYED_ID = 100;

// The fonts of the window at its current DPI: the interface face for every control
// without a font of its own, and one font per label that has its own size.
struct Fonts {
  HFONT ui = nullptr;
  std::vector<HFONT> own;  // by control index; null for controls that use `ui`
  std::wstring ui_face;    // the face chosen for the interface font
  void release();
};

// Where a control is made: its place and size in its parent at the window's DPI,
// and its child id, the control's index (WM_COMMAND and WM_NOTIFY carry it).
// Each control is created there with its font set at once: placing, sizing and
// invalidating the 38 controls again after they exist took about 400 round trips
// to the Wine server, against about 1,300 for making them.
struct Place {
  int left = 0, top = 0, width = 0, height = 0;
  HMENU id = nullptr;
};

class Win32Binding final : public Binding {
 public:
  Win32Binding();
  ~Win32Binding() override;

  bool build(WindowModel& model, const PickerFields& now) override;
  void show_centred() override;
  void run_loop() override;
  void close_window() override;
  void set_caption(ControlIndex label, TextView caption) override;
  FieldText edit_text(ControlIndex control) override;
  bool ticked(ControlIndex check_box) override;
  void set_ticked(ControlIndex check_box, bool ticked) override;
  std::int32_t selected_index(ControlIndex combo) override;
  void clear_combo(ControlIndex combo) override;
  void add_combo_item(ControlIndex combo, TextView item) override;
  void select_combo_item(ControlIndex combo, std::int32_t index) override;
  PickerFields picker(ControlIndex picker) override;
  bool set_picker(ControlIndex picker, const PickerFields& fields) override;
  void set_picker_format(ControlIndex picker, TextView format) override;
  void set_timer(std::int32_t period_ms) override;
  void set_focus(ControlIndex control) override;
  void show_error_box(TextView caption, TextView text) override;
  void post(std::function<void()> call) override;
  void post_after(std::uint32_t delay_ms, std::function<void()> call) override;
  std::uint32_t tick_ms() override;
  [[noreturn]] void end_process(int exit_code) override;

  // One message through the key filter, then to its window. The loop and the input
  // helpers pump with it.
  void dispatch(const MSG& msg);

  // For the binding's files, the input helpers and the tests.
  HWND window() const { return window_; }
  HWND handle(ControlIndex i) const;
  // The control a window belongs to: itself, or its nearest listed ancestor (a
  // combo box's field or list, a picker's calendar); WINDOW for the window itself,
  // NO_CONTROL for a window of another program.
  ControlIndex index_of(HWND hwnd) const;
  WindowModel* model() const { return model_; }
  UINT dpi() const { return dpi_; }
  int scale(int pixels) const { return MulDiv(pixels, static_cast<int>(dpi_), 96); }
  const Fonts& fonts() const { return fonts_; }
  // The window timer's period as the binding set it (0 stopped).
  std::int32_t timer_period() const { return timer_period_; }

 private:
  static LRESULT CALLBACK window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT on_message(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  void on_command(HWND from, UINT code);
  void on_notify(const NMHDR& n);
  LRESULT on_colour(HDC dc, HWND control);
  bool filter_key(const MSG& msg);  // true when the key was used up
  void apply_dpi(UINT dpi);         // places, sizes and fonts for a new DPI
  Place place_of(ControlIndex i) const;  // at the current DPI
  void dress(ControlIndex i);       // the font, and a combo box's parts, at the current DPI
  void size_window();               // the outer size whose client area is the table's
  void destroyed();

  WindowModel* model_ = nullptr;
  HWND window_ = nullptr;
  std::vector<HWND> controls_;                 // by control index; [0] the window
  std::unordered_map<HWND, ControlIndex> index_;
  std::vector<PickerFields> picker_seen_;      // last value each picker showed
  Fonts fonts_;
  UINT dpi_ = 96;
  int quiet_ = 0;                              // > 0 while the program writes a control
  std::int32_t timer_period_ = 0;
  PostedCalls posted_;
  std::unordered_map<UINT_PTR, std::function<void()>> delayed_;  // by timer id
  UINT_PTR next_delayed_id_ = FIRST_DELAYED_ID;
  std::atomic<HWND> post_target_{nullptr};     // the window while it exists
};

Win32Binding& binding_of(Binding& b);

// --- labels (win32_labels.cpp)
void register_label_class(HINSTANCE instance);
HWND create_label(HWND parent, const ControlDefinition& d, const Place& at);
inline constexpr wchar_t LABEL_CLASS[] = L"TimeCalculatorLabel";

// --- group boxes (win32_groups.cpp)
HWND create_group_box(HWND window, const ControlDefinition& d, const Place& at);

// --- edits, buttons, check boxes (win32_controls.cpp)
HWND create_button(HWND parent, const ControlDefinition& d, const Place& at);
HWND create_check_box(HWND parent, const ControlDefinition& d, const Place& at);
HWND create_edit(HWND parent, const ControlDefinition& d, const Place& at);

// --- combo boxes (win32_combos.cpp)
// A combo box's place is its size with the list open (COMBO_DROPPED_HEIGHT).
HWND create_combo(HWND parent, const ControlDefinition& d, const Place& at);
// The closed field's height and the open list's rows for the binding's DPI; after
// every change of the box's size or font.
void size_combo_parts(HWND combo, const ControlDefinition& d, const Win32Binding& b);
void fill_combo(HWND combo, std::span<const std::string_view> items, std::int32_t selected, TextView field,
                bool editable);
void clear_combo_items(HWND combo);  // every item, the selection and the field
void add_combo_text(HWND combo, TextView item);  // appended; selection and field kept
void select_combo_text(HWND combo, std::int32_t index);  // and shows it in the field
bool combo_dropped(HWND combo);
// The field (editable box) and the list of a combo box; null when it has none.
HWND combo_field(HWND combo);
HWND combo_list(HWND combo);

// --- pickers (win32_pickers.cpp)
HWND create_picker(HWND parent, const ControlDefinition& d, const Place& at, const PickerFields& now);
PickerFields read_picker(HWND picker);
bool write_picker(HWND picker, const PickerFields& f);
void set_format(HWND picker, TextView format);
// The calendar a picker shows while dropped down, or null.
HWND picker_calendar(HWND picker);
bool calendar_open(HWND picker);  // the calendar is dropped down and shown

// --- keys (win32_keys.cpp)
// The window model's key code of a key message: keypad digits as 48..57, keypad
// minus, point and slash as 189, 190, 191; everything else its virtual-key code.
std::int32_t key_code(WPARAM vk);
// Ctrl 1, Shift 2, Alt 4 held at the time of the message; a modifier key does not
// count as held for its own message.
std::int32_t modifier_state(WPARAM vk);

// --- fonts and scaling (win32_layout.cpp)
Fonts make_fonts(HWND window, UINT dpi);
UINT window_dpi(HWND hwnd);
// The outer size of a window with this style whose client area is w x h at dpi.
SIZE outer_size(DWORD style, DWORD ex_style, int w, int h, UINT dpi);
// True when every character of text has a glyph in the font.
bool font_has_glyphs(HDC dc, HFONT font, const std::wstring& text);

}  // namespace tc::win32
