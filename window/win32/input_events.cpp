#include "window/win32/input_events.h"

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
    const SHORT scan = c < 0x80 && c >= 0x20 ? VkKeyScanW(c) : -1;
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
  INPUT in[3] = {mouse_input(screen, MOUSEEVENTF_MOVE), mouse_input(screen, MOUSEEVENTF_LEFTDOWN),
                 mouse_input(screen, MOUSEEVENTF_LEFTUP)};
  SendInput(3, in, sizeof(INPUT));
}

POINT centre_on_screen(HWND hwnd, RECT client_rect) {
  POINT p{(client_rect.left + client_rect.right) / 2, (client_rect.top + client_rect.bottom) / 2};
  ClientToScreen(hwnd, &p);
  return p;
}

}  // namespace tc::win32_input
