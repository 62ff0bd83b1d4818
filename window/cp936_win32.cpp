// One cp936 character and whole UTF-8 texts by the Windows code page tables,
// through UTF-16. Code page 936 is named explicitly, never the ANSI code page, so
// the result is the same on a Windows of any language.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "window/cp936.h"

namespace tc {
namespace {

constexpr UINT CP936 = 936;

}  // namespace

std::optional<std::string> cp936_char_to_utf8(std::string_view bytes) {
  if (bytes.empty() || bytes.size() > 2) return std::nullopt;
  // A lone lead byte is not a character, though the converter would map it.
  const auto first = static_cast<unsigned char>(bytes[0]);
  if (bytes.size() == 1 && first >= 0x81 && first <= 0xFE) return std::nullopt;
  wchar_t wide[4];
  const int n = MultiByteToWideChar(CP936, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), wide, 4);
  if (n != 1) return std::nullopt;
  char out[8];
  const int m = WideCharToMultiByte(CP_UTF8, 0, wide, n, out, sizeof out, nullptr, nullptr);
  if (m <= 0) return std::nullopt;
  return std::string(out, static_cast<std::size_t>(m));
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
