// Key messages as the window model's key codes and modifier state.
#include "window/win32/win32_window.h"

namespace tc::win32 {

std::int32_t key_code(WPARAM vk) {
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return static_cast<std::int32_t>('0' + (vk - VK_NUMPAD0));
  switch (vk) {
    case VK_SUBTRACT: return 189;  // as the main keyboard's minus (VK_OEM_MINUS)
    case VK_DECIMAL: return 190;   // as its point (VK_OEM_PERIOD)
    case VK_DIVIDE: return 191;    // as its slash (VK_OEM_2)
    default: return static_cast<std::int32_t>(vk);  // keypad Enter is VK_RETURN already
  }
}

std::int32_t modifier_state(WPARAM vk) {
  const auto held = [](int key) { return (GetKeyState(key) & 0x8000) != 0; };
  std::int32_t state = 0;
  if (held(VK_CONTROL) && vk != VK_CONTROL && vk != VK_LCONTROL && vk != VK_RCONTROL) state |= MOD_CTRL;
  if (held(VK_SHIFT) && vk != VK_SHIFT && vk != VK_LSHIFT && vk != VK_RSHIFT) state |= MOD_SHIFT;
  if (held(VK_MENU) && vk != VK_MENU && vk != VK_LMENU && vk != VK_RMENU) state |= MOD_ALT;
  return state;
}

}  // namespace tc::win32
