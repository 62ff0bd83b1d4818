/*
 * Converts text between cp936 bytes and UTF-16 through code page 936. Each function calls the
 * Win32 conversion twice: first with no buffer to learn the length, then into a buffer of exactly
 * that length. Empty input returns empty output without a call.
 */
#include "window/win32/win32_text.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace tc::win32 {
namespace {

constexpr UINT CP936 = 936;

}  // namespace

std::wstring wide(TextView text) {
  if (text.empty()) return {};
  const int n = MultiByteToWideChar(CP936, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  // A failed length query gives an empty string, the same as empty input.
  if (n <= 0) return {};
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP936, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

std::optional<Text> cp936(std::wstring_view text) {
  if (text.empty()) return Text();
  BOOL lossy = FALSE;
  const int n = WideCharToMultiByte(CP936, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                    nullptr, &lossy);
  // WC_NO_BEST_FIT_CHARS stops look-alike substitutes, so any character without an exact cp936
  // form sets lossy.
  if (n <= 0 || lossy) return std::nullopt;
  Text out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP936, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr,
                      &lossy);
  return out;
}

Text cp936_or_marks(std::wstring_view text) {
  if (text.empty()) return Text();
  // "?" replaces each unmappable character; the lossy flag is not asked for.
  const int n = WideCharToMultiByte(CP936, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                    "?", nullptr);
  if (n <= 0) return Text();
  Text out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP936, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()), out.data(), n, "?",
                      nullptr);
  return out;
}

}  // namespace tc::win32
