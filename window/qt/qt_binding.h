// The window on Qt 6 Widgets. This header holds no Qt type, so code compiled in
// code page 936 (the program's entry, the tests) can use it; Qt itself stays in
// qt_binding.cpp, which is compiled with a UTF-8 execution charset because Qt's
// headers need <chrono>. No text literal in that file is shown to the user.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "window/binding.h"

namespace tc {

// The Windows window the layout was drawn for has outer size 473 x 358 with a
// fixed single border (3 px each side) and a caption bar (23 px): its client
// area, which is the size of the Qt window's contents, is 467 x 329.
inline constexpr int CLIENT_WIDTH = 467;
inline constexpr int CLIENT_HEIGHT = 329;

// Makes the QApplication (if none exists) and the binding.
std::unique_ptr<Binding> make_qt_binding(int& argc, char** argv);

// User input delivered to the Qt window as real Qt events, and what its widgets
// show, for tests and script runs. Names are control indexes; texts are cp936.
struct QtInput {
  static void click(Binding& b, ControlIndex control);           // mouse click in the middle
  static void type(Binding& b, ControlIndex edit, const std::string& text);  // select all, type
  static void type_utf8(Binding& b, ControlIndex edit, const std::string& utf8);  // any character
  // A key pressed and released; it goes to an open list or calendar if there is one.
  static void key(Binding& b, ControlIndex focus, int qt_key, int qt_modifiers);
  static void choose(Binding& b, ControlIndex combo, int index);  // a list item clicked
  static void drop(Binding& b, ControlIndex control);  // a click on a combo box's or picker's arrow
  static bool list_open(Binding& b, ControlIndex control);  // its list or calendar is open
  static void edit_picker(Binding& b, ControlIndex picker, const PickerFields& f);  // as typed by the user
  // A mouse click on one field of a picker's text: 0 year, 1 month, 2 day, 3 hour,
  // 4 minute, 5 second (the display format's order).
  static void click_picker_field(Binding& b, ControlIndex picker, int field);
  static void wait(int ms);                                       // runs the event loop
  // Runs the event loop until done() holds (true) or timeout_ms have passed (false).
  static bool wait_until(const std::function<bool()>& done, int timeout_ms);
  static std::string shown_text(Binding& b, ControlIndex control);  // label, edit, combo field, button
  static bool shown_ticked(Binding& b, ControlIndex check_box);
  static ControlIndex focused(Binding& b);
  static TextList shown_items(Binding& b, ControlIndex combo);  // the combo box's list
  static Text shown_item(Binding& b, ControlIndex combo, int index);
  static int shown_item_count(Binding& b, ControlIndex combo);
  static int timer_period(Binding& b);                           // 0 while stopped
  // A picker's open calendar: the month shown at its top, then the seven
  // weekday headings from left to right.
  static TextList shown_calendar(Binding& b, ControlIndex picker);
  // The items of a combo box that do not fit whole where they are shown: in the
  // box's own field (each item in turn as the current one), and in its open list.
  static TextList items_cut_in_field(Binding& b, ControlIndex combo);
  static TextList items_cut_in_list(Binding& b, ControlIndex combo);
  // The captions of the window's check boxes that do not fit whole beside the box.
  static TextList captions_cut(Binding& b);
  // A label's text as drawn in its font: the face used, and how much more ink
  // it takes than the same face at normal weight (1.0: not bold at all).
  static std::string font_family(Binding& b, ControlIndex label);
  static double ink_over_normal_weight(Binding& b, ControlIndex label);
  // A key given as a virtual-key code (see window/model.h) and MOD_* flags; false
  // for a code with no Qt key here.
  static bool press_virtual_key(Binding& b, ControlIndex focus, int vk, int modifiers);
  static void request_close(Binding& b);                         // as the close button does
  static bool window_visible(Binding& b);
  static void activate(Binding& b);  // waits until the window has the focus
};

}  // namespace tc
