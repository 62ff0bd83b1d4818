// Push buttons, check boxes and edit boxes: native controls with the table's
// caption or text. What they report arrives as WM_COMMAND at the window.
#include "window/win32/win32_text.h"
#include "window/win32/win32_window.h"

namespace tc::win32 {
namespace {

HWND make(HWND parent, const wchar_t* cls, const ControlDefinition& d, const Place& at, DWORD style) {
  style |= WS_CHILD | WS_VISIBLE | (d.tab_stop ? WS_TABSTOP : 0);
  return CreateWindowExW(0, cls, wide(d.text).c_str(), style, at.left, at.top, at.width, at.height, parent, at.id,
                         GetModuleHandleW(nullptr), nullptr);
}

}  // namespace

HWND create_button(HWND parent, const ControlDefinition& d, const Place& at) {
  // A plain push button, never the default one: Enter does not press it.
  return make(parent, WC_BUTTONW, d, at, BS_PUSHBUTTON | BS_CENTER | BS_VCENTER);
}

HWND create_check_box(HWND parent, const ControlDefinition& d, const Place& at) {
  // The box toggles itself; a caption stands left of the box, left-aligned.
  const DWORD caption = d.text.empty() ? 0 : BS_LEFTTEXT | BS_LEFT | BS_VCENTER;
  return make(parent, WC_BUTTONW, d, at, BS_AUTOCHECKBOX | caption);
}

HWND create_edit(HWND parent, const ControlDefinition& d, const Place& at) {
  // One line, centred, a thin single-line border, scrolling sideways, no limit;
  // the selection hides while the box does not have the focus.
  const HWND h = make(parent, WC_EDITW, d, at, ES_CENTER | ES_AUTOHSCROLL | WS_BORDER);
  if (h != nullptr) SendMessageW(h, EM_SETLIMITTEXT, 0, 0);
  return h;
}

}  // namespace tc::win32
