// Conversion between cp936 texts and UTF-8 at a terminal's or a script's edge, by
// the Windows code page tables through UTF-16. Code page 936 is named explicitly,
// never the ANSI code page, so the result is the same on a Windows of any language.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdio>

#include "window/cp936.h"

namespace tc {
namespace {

constexpr UINT CP936 = 936;

// One cp936 character (one or two bytes) as UTF-8, or nullopt when it is not one.
std::optional<std::string> char_to_utf8(std::string_view bytes) {
  wchar_t wide[4];
  const int n = MultiByteToWideChar(CP936, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), wide, 4);
  if (n != 1) return std::nullopt;
  char out[8];
  const int m = WideCharToMultiByte(CP_UTF8, 0, wide, n, out, sizeof out, nullptr, nullptr);
  if (m <= 0) return std::nullopt;
  return std::string(out, static_cast<std::size_t>(m));
}

}  // namespace

std::string cp936_to_utf8(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      out += text[i++];
      continue;
    }
    // A pair first; a lone byte that converts by itself (0x80, the euro sign) next.
    std::optional<std::string> c;
    std::size_t n = 0;
    if (lead >= 0x81 && lead <= 0xFE && i + 1 < text.size() && (c = char_to_utf8(text.substr(i, 2)))) n = 2;
    else if (lead == 0x80 && (c = char_to_utf8(text.substr(i, 1)))) n = 1;
    if (c) {
      out += *c;
      i += n;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", lead);
      out += hex;
      i += 1;
    }
  }
  return out;
}

std::optional<std::string> utf8_to_cp936(std::string_view text) {
  if (text.empty()) return std::string();
  const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (n <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), wide.data(), n);
  BOOL lossy = FALSE;
  const int m = WideCharToMultiByte(CP936, WC_NO_BEST_FIT_CHARS, wide.data(), n, nullptr, 0, nullptr, &lossy);
  if (m <= 0 || lossy) return std::nullopt;
  std::string out(static_cast<std::size_t>(m), '\0');
  WideCharToMultiByte(CP936, WC_NO_BEST_FIT_CHARS, wide.data(), n, out.data(), m, nullptr, &lossy);
  return out;
}

}  // namespace tc
