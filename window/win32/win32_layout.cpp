// Fonts and scaling. Every Chinese text must be drawn with a face that has its
// glyphs: the default interface font where it has them, else a CJK face. (Under
// Wine the message font of the non-client metrics has no CJK glyphs at all, and
// DEFAULT_GUI_FONT has them only in a Chinese locale.) Heights are character
// heights at 96 DPI, scaled by the window's DPI.
#include "window/win32/win32_text.h"
#include "window/win32/win32_window.h"

namespace tc::win32 {
namespace {

// Every character the window shows: the table's texts and the ones the program
// writes (time texts, week lines, the interval's days).
std::wstring shown_characters() {
  std::wstring all = L"0123456789:-. ";
  for (const ControlDefinition& d : window_definition()) {
    all += wide(d.text);
    for (std::string_view item : d.items) all += wide(item);
  }
  all += wide("当前选中第周天共年月日时分秒");
  return all;
}

// Interface height at 96 DPI: the default GUI font's, 9 pt (12 px) when it is smaller,
// which the CJK faces need to stay legible.
constexpr int UI_HEIGHT_96 = 12;

HFONT make_font(LOGFONTW lf, int height_px, bool bold) {
  lf.lfHeight = -height_px;
  lf.lfWidth = 0;
  lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
  lf.lfQuality = CLEARTYPE_QUALITY;
  return CreateFontIndirectW(&lf);
}

std::wstring face_of(HDC dc, HFONT font) {
  const HGDIOBJ old = SelectObject(dc, font);
  wchar_t face[LF_FACESIZE] = {};
  GetTextFaceW(dc, LF_FACESIZE, face);
  SelectObject(dc, old);
  return face;
}

int CALLBACK collect_face(const LOGFONTW* lf, const TEXTMETRICW*, DWORD type, LPARAM out) {
  // Scalable faces only, and not the vertical ("@") forms.
  if ((type & TRUETYPE_FONTTYPE) != 0 && lf->lfFaceName[0] != L'@') {
    reinterpret_cast<std::vector<LOGFONTW>*>(out)->push_back(*lf);
  }
  return 1;
}

bool has_glyphs(HDC dc, const LOGFONTW& lf, const std::wstring& text, int height_px) {
  const HFONT f = make_font(lf, height_px, false);
  const bool ok = font_has_glyphs(dc, f, text);
  DeleteObject(f);
  return ok;
}

// The interface font: the default GUI font when it has every glyph of `text`,
// else the first face that declares the simplified Chinese character set and has
// them (best known first), else the default GUI font all the same. The faces are
// listed only when the default font lacks a glyph: listing them costs start-up.
LOGFONTW interface_font(HDC dc, const std::wstring& text, int height_px) {
  LOGFONTW gui{};
  GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof gui, &gui);
  if (has_glyphs(dc, gui, text, height_px)) return gui;
  std::vector<LOGFONTW> cjk;
  LOGFONTW want{};
  want.lfCharSet = GB2312_CHARSET;
  EnumFontFamiliesExW(dc, &want, &collect_face, reinterpret_cast<LPARAM>(&cjk), 0);
  std::vector<LOGFONTW> candidates;
  const wchar_t* preferred[] = {L"Microsoft YaHei", L"SimSun", L"NSimSun", L"WenQuanYi Micro Hei"};
  for (const wchar_t* name : preferred) {
    for (const LOGFONTW& lf : cjk) {
      if (std::wstring_view(lf.lfFaceName) == name) candidates.push_back(lf);
    }
  }
  candidates.insert(candidates.end(), cjk.begin(), cjk.end());
  for (const LOGFONTW& lf : candidates) {
    if (has_glyphs(dc, lf, text, height_px)) return lf;
  }
  return gui;
}

}  // namespace

bool font_has_glyphs(HDC dc, HFONT font, const std::wstring& text) {
  const HGDIOBJ old = SelectObject(dc, font);
  std::vector<WORD> glyphs(text.size());
  const DWORD n = GetGlyphIndicesW(dc, text.c_str(), static_cast<int>(text.size()), glyphs.data(),
                                   GGI_MARK_NONEXISTING_GLYPHS);
  SelectObject(dc, old);
  if (n == GDI_ERROR) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != L' ' && glyphs[i] == 0xFFFF) return false;
  }
  return true;
}

Fonts make_fonts(HWND window, UINT dpi) {
  Fonts fonts;
  const auto scale = [dpi](int px) { return MulDiv(px, static_cast<int>(dpi), 96); };
  const HDC dc = GetDC(window);
  const std::wstring text = shown_characters();
  const LOGFONTW ui = interface_font(dc, text, scale(UI_HEIGHT_96));
  fonts.ui = make_font(ui, scale(UI_HEIGHT_96), false);
  fonts.ui_face = face_of(dc, fonts.ui);
  const auto defs = window_definition();
  fonts.own.assign(defs.size(), nullptr);
  for (std::size_t i = 0; i < defs.size(); ++i) {
    const ControlDefinition& d = defs[i];
    if (d.font_height == 0) continue;
    HFONT f = nullptr;
    if (!d.font_face.empty()) {
      // The face the table names, when the system has it (the font mapper would
      // otherwise hand out any face, perhaps one without the glyphs).
      LOGFONTW named = ui;
      const std::wstring face = wide(d.font_face);
      lstrcpynW(named.lfFaceName, face.c_str(), LF_FACESIZE);
      named.lfCharSet = GB2312_CHARSET;
      f = make_font(named, scale(d.font_height), d.bold);
      if (face_of(dc, f) != face || !font_has_glyphs(dc, f, text)) {
        DeleteObject(f);
        f = nullptr;
      }
    }
    if (f == nullptr) f = make_font(ui, scale(d.font_height), d.bold);
    fonts.own[i] = f;
  }
  ReleaseDC(window, dc);
  return fonts;
}

UINT window_dpi(HWND hwnd) {
  // GetDpiForWindow exists from Windows 10 (1607) on; earlier systems have one DPI.
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  static const auto get = reinterpret_cast<GetDpiForWindowFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  if (get != nullptr) {
    if (const UINT dpi = get(hwnd)) return dpi;
  }
  const HDC dc = GetDC(hwnd);
  const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(hwnd, dc);
  return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

SIZE outer_size(DWORD style, DWORD ex_style, int w, int h, UINT dpi) {
  using AdjustFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
  static const auto adjust = reinterpret_cast<AdjustFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
  RECT r{0, 0, w, h};
  if (adjust == nullptr || !adjust(&r, style, FALSE, ex_style, dpi)) AdjustWindowRectEx(&r, style, FALSE, ex_style);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

}  // namespace tc::win32
