/*
 * Polls for another process's window: each pass walks the top-level windows, keeps the first
 * visible one owned by pid whose class name matches, and retries every 50 ms until one is found or
 * timeout_ms has passed.
 */
#include "tests/win32/process_window.h"

#include <string_view>

namespace tc {

HWND window_of(DWORD pid, const wchar_t* window_class, int timeout_ms) {
  struct Search {
    DWORD pid;
    const wchar_t* window_class;
    HWND found = nullptr;
  } search{pid, window_class};
  const DWORD start = GetTickCount();
  for (;;) {
    EnumWindows(
        [](HWND h, LPARAM p) -> BOOL {
          auto* s = reinterpret_cast<Search*>(p);
          DWORD owner = 0;
          GetWindowThreadProcessId(h, &owner);
          wchar_t cls[64] = {};
          GetClassNameW(h, cls, 64);
          if (owner == s->pid && std::wstring_view(cls) == s->window_class && IsWindowVisible(h)) s->found = h;
          // Returning FALSE ends the enumeration at the first match.
          return s->found == nullptr;
        },
        reinterpret_cast<LPARAM>(&search));
    // DWORD subtraction keeps the elapsed time right across a GetTickCount wrap.
    if (search.found != nullptr || GetTickCount() - start >= static_cast<DWORD>(timeout_ms)) return search.found;
    Sleep(50);
  }
}

}  // namespace tc
