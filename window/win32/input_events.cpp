#include "window/win32/input_events.h"

#include <cstdlib>
#include <optional>

#include "window/model.h"

namespace tc::win32_input {

namespace {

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

}  // namespace

void press(std::vector<INPUT>& out, WORD vk, std::int32_t modifiers, bool extended) {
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

void replace_text(std::vector<INPUT>& out, std::wstring_view text) {
  press(out, VK_HOME, 0);
  press(out, VK_END, MOD_SHIFT);
  if (text.empty()) press(out, VK_DELETE, 0);
  for (const wchar_t c : text) {
    // A control character is the key it stands for (Enter, Tab, Backspace, Esc,
    // Delete, Ctrl+letter); one with no key is dropped.
    if (c < 0x20 || c == 0x7F) {
      if (const std::optional<KeyArgs> k = control_character_key(static_cast<unsigned char>(c))) {
        press(out, static_cast<WORD>(k->key), k->modifiers);
      }
      continue;
    }
    const SHORT scan = c < 0x80 ? VkKeyScanW(c) : -1;
    if (scan != -1 && (scan & 0x600) == 0) {
      press(out, static_cast<WORD>(scan & 0xFF), (scan & 0x100) != 0 ? MOD_SHIFT : 0);
    } else {
      out.push_back(unicode_input(c, false));
      out.push_back(unicode_input(c, true));
    }
  }
}

void send(std::vector<INPUT>& inputs) {
  if (!inputs.empty()) SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  inputs.clear();
}

void move_to(POINT screen) {
  INPUT in = mouse_input(screen, MOUSEEVENTF_MOVE);
  SendInput(1, &in, sizeof(INPUT));
}

void click_screen(POINT screen) {
  // Two clicks at one place within the double-click time are a double click (a
  // combo box's arrow opens and closes its list). The script drivers run on the
  // script's time, so little real time may pass between two of the user's
  // clicks: the second waits out the rest of that time, as a user's would.
  static POINT last{-1, -1};
  static DWORD last_at = 0;
  const DWORD since = GetTickCount() - last_at;
  const bool same_place = std::abs(screen.x - last.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                          std::abs(screen.y - last.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
  if (same_place && since <= GetDoubleClickTime()) Sleep(GetDoubleClickTime() - since + 1);
  INPUT in[3] = {mouse_input(screen, MOUSEEVENTF_MOVE), mouse_input(screen, MOUSEEVENTF_LEFTDOWN),
                 mouse_input(screen, MOUSEEVENTF_LEFTUP)};
  SendInput(3, in, sizeof(INPUT));
  last = screen;
  last_at = GetTickCount();
}

POINT centre_on_screen(HWND hwnd, RECT client_rect) {
  POINT p{(client_rect.left + client_rect.right) / 2, (client_rect.top + client_rect.bottom) / 2};
  ClientToScreen(hwnd, &p);
  return p;
}

}  // namespace tc::win32_input
