// Real input as the system's input queue takes it (SendInput): key presses with
// their modifiers, text typed as keys, mouse clicks at a place on the screen. The
// window's input helpers (win32_input.h) build on these, and so do tests that
// drive the program in a process of its own. Modifiers are the window model's
// MOD_* flags.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "window/win32/win32_window.h"

namespace tc::win32_input {

// A press and release of vk with the modifiers held around it; `extended` for the
// keys of the right-hand block (keypad Enter).
void press(std::vector<INPUT>& out, WORD vk, std::int32_t modifiers, bool extended = false);
// Selects a field's whole text (Home, Shift+End), then types `text` over it: ASCII
// as the keys that make it, anything else as Unicode key input; Delete when the
// text is empty.
void replace_text(std::vector<INPUT>& out, std::wstring_view text);
// Hands the inputs to the system in one call and empties the list.
void send(std::vector<INPUT>& inputs);

void move_to(POINT screen);
void click_screen(POINT screen);  // left button
// The middle of a rectangle of a window's client area, in screen pixels.
POINT centre_on_screen(HWND hwnd, RECT client_rect);

}  // namespace tc::win32_input
