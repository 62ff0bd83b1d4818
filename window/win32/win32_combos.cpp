// Combo boxes: 组合框1 a list-only drop-down, 组合框2 an editable one, neither
// sorted; each is 20 px high closed and 160 px tall with its list open.
#include <algorithm>

#include "window/win32/win32_text.h"
#include "window/win32/win32_window.h"

namespace tc::win32 {
namespace {

// The closed box's item height that makes the field 20 px high at 96 DPI (Wine and
// Windows add 6 px of frame; without it Wine makes the field 22 px).
constexpr int FIELD_ITEM_HEIGHT = 14;
// The open list's frame and the gap between it and the field, at 96 DPI.
constexpr int LIST_FRAME = 4;

COMBOBOXINFO info_of(HWND combo) {
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  GetComboBoxInfo(combo, &info);
  return info;
}

}  // namespace

HWND create_combo(HWND parent, const ControlDefinition& d, const Place& at) {
  const bool editable = d.selected < 0;  // the name list is typed into; the unit list is not
  const DWORD style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | (d.tab_stop ? WS_TABSTOP : 0) |
                      (editable ? CBS_DROPDOWN | CBS_AUTOHSCROLL : CBS_DROPDOWNLIST);
  const HWND h = CreateWindowExW(0, WC_COMBOBOXW, L"", style, at.left, at.top, at.width, at.height, parent,
                                 at.id, GetModuleHandleW(nullptr), nullptr);
  if (h == nullptr) return nullptr;
  fill_combo(h, d.items, d.selected, d.text, editable);
  return h;
}

void size_combo_parts(HWND combo, const ControlDefinition& d, const Win32Binding& b) {
  // After the size and the font: either sets the field's height anew.
  SendMessageW(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), b.scale(FIELD_ITEM_HEIGHT));
  // With common controls 6 the open list shows as many items as CB_SETMINVISIBLE
  // says (30 unless told), whatever the box's height: as many as fit in 160 px
  // less the field and the list's frame.
  const auto item = static_cast<int>(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0));
  const int room = b.scale(COMBO_DROPPED_HEIGHT) - b.scale(d.height) - b.scale(LIST_FRAME);
  SendMessageW(combo, CB_SETMINVISIBLE, static_cast<WPARAM>(item > 0 ? std::max(1, room / item) : 1), 0);
}

void fill_combo(HWND combo, std::span<const std::string_view> items, std::int32_t selected, TextView field,
                bool editable) {
  clear_combo_items(combo);
  for (std::string_view item : items) add_combo_text(combo, item);
  SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
  if (editable) SetWindowTextW(combo, wide(field).c_str());
}

void clear_combo_items(HWND combo) {
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  SetWindowTextW(combo, L"");
}

void add_combo_text(HWND combo, TextView item) {
  // CB_ADDSTRING appends in a box that is not sorted; neither box is.
  SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide(item).c_str()));
}

void select_combo_text(HWND combo, std::int32_t index) {
  SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

bool combo_dropped(HWND combo) { return SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0) != 0; }

HWND combo_field(HWND combo) {
  const COMBOBOXINFO info = info_of(combo);
  return info.hwndItem != combo ? info.hwndItem : nullptr;
}

HWND combo_list(HWND combo) { return info_of(combo).hwndList; }

}  // namespace tc::win32
