// User input delivered to the Win32 window as real input (SendInput mouse clicks
// at a control's place on the screen, key presses, typed characters), and what its
// controls show, read back from the controls themselves. For the script driver and
// the tests; the program does not link it. Texts are cp936; keys are the window
// model's key codes, which are Windows virtual-key codes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "window/binding.h"
#include "window/model.h"

namespace tc::win32_input {

// Runs the window's messages (through the key filter) until none has come for
// quiet_ms; at most limit_ms.
void pump(Binding& b, int quiet_ms = 20, int limit_ms = 2000);
// Runs the window's messages for ms of real time.
void wait(Binding& b, int ms);
// Brings the window to the front, as a click on it would.
void activate(Binding& b);

void click(Binding& b, ControlIndex control);  // left button in the middle of the control
// Focuses the control, selects its whole text with Home and Shift+End, then types
// the text, given in UTF-8 (any character, also one code page 936 cannot hold):
// ASCII as the keys that make it, a control character as the key it stands for
// (window/model.h: Enter, Tab, Backspace, Esc...), anything else as Unicode key
// input; Delete when the text is empty. Each goes to the control that has the
// focus when it comes.
void type(Binding& b, ControlIndex control, const std::string& utf8);
// A key press (virtual-key code, MOD_* flags) with the focus on `focus`, or on an
// open list or calendar if there is one; `extended` for the keys of the right-hand
// block (keypad Enter).
void key(Binding& b, ControlIndex focus, std::int32_t vk, std::int32_t modifiers, bool extended = false);
// Opens the combo box's list with a click on its arrow; false when it stays closed.
bool open_list(Binding& b, ControlIndex combo);
// Opens the picker's calendar with a click on its drop-down button; false when it
// stays closed.
bool open_calendar(Binding& b, ControlIndex picker);
// A list choice: opens the list and clicks the item. False when there is no such item.
bool choose(Binding& b, ControlIndex combo, int index);
// The user's change of a picker's value: the picker takes the value and reports it
// with its own change notification, as after an edit of its fields.
void pick(Binding& b, ControlIndex picker, const PickerFields& f);
// As the close box does.
void request_close(Binding& b);
bool window_open(Binding& b);

Text shown_text(Binding& b, ControlIndex control);  // window text: label, edit, combo field, button
bool shown_ticked(Binding& b, ControlIndex check_box);
TextList shown_items(Binding& b, ControlIndex combo);
Text shown_item(Binding& b, ControlIndex combo, std::size_t index);  // empty outside the list
std::size_t shown_item_count(Binding& b, ControlIndex combo);
PickerFields shown_picker(Binding& b, ControlIndex picker);
ControlIndex focused(Binding& b);
int timer_period(Binding& b);  // 0 while stopped

}  // namespace tc::win32_input
