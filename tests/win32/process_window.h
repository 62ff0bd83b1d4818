// The windows of another process, for tests that start a program of ours in a
// process of its own and drive it.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace tc {

// A visible top-level window of that class of the process, waited for up to
// timeout_ms; null if none came.
HWND window_of(DWORD pid, const wchar_t* window_class, int timeout_ms = 10000);

}  // namespace tc
