// The window on the Win32 API and the common controls (version 6, visual styles),
// built with mingw-w64. This header holds no Windows type, so the programs can
// include it; the binding's own files share win32_window.h.
//
// Conventions of the Win32 binding, for every file of window/win32/:
// - Every call to the platform uses the wide (W) functions. cp936 texts become
//   UTF-16 through code page 936 named explicitly (win32_text.h), never the ANSI
//   code page, so the Chinese texts are right on a Windows of any language.
// - Pixels in the control table are pixels at 96 DPI. The window scales every
//   place, size and font height by its own DPI (per-monitor aware), and again when
//   it moves to a monitor of another scale (WM_DPICHANGED).
// - A control is a native control, a child of the window or of its group box; a
//   group box hands its children's WM_COMMAND, WM_NOTIFY and WM_CTLCOLOR* to the
//   window, so one window procedure sees every notification.
// - A state written by the program raises no event: the binding counts its own
//   writes (`quiet`) and drops the notifications they cause.
// - The key filter runs in the binding's message loop before the control sees the
//   key; the loop does not use IsDialogMessage (it would press buttons on Enter and
//   impose its own tab order).
// - Calls posted from any thread run from the loop in the order posted, through one
//   private window message.
#pragma once

#include <memory>

#include "window/binding.h"

namespace tc {

// The client area the control table was drawn for, at 96 DPI: the window's outer
// size 473 x 358 less a fixed single border (3 px each side) and a caption bar of
// 23 px. The binding sizes the window so that its client area is this, scaled.
inline constexpr int WIN32_CLIENT_WIDTH = 467;
inline constexpr int WIN32_CLIENT_HEIGHT = 329;

// The binding; initialises the common controls. One per process.
std::unique_ptr<Binding> make_win32_binding();

}  // namespace tc
