// cp936 and UTF-16 through the Windows code page 936 tables.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "store/encoding.h"

namespace tc {
namespace {

constexpr UINT CP936 = 936;

}  // namespace

std::optional<std::u16string> cp936_to_utf16(std::string_view cp936) {
  if (cp936.empty()) return std::u16string();
  const int in_size = static_cast<int>(cp936.size());
  // Invalid sequences fail instead of becoming a stand-in character.
  const int size = MultiByteToWideChar(CP936, MB_ERR_INVALID_CHARS, cp936.data(), in_size, nullptr, 0);
  if (size <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  if (MultiByteToWideChar(CP936, MB_ERR_INVALID_CHARS, cp936.data(), in_size, wide.data(), size) != size) {
    return std::nullopt;
  }
  return std::u16string(wide.begin(), wide.end());
}

std::optional<std::string> utf16_to_cp936(std::u16string_view utf16) {
  if (utf16.empty()) return std::string();
  const std::wstring wide(utf16.begin(), utf16.end());
  const int in_size = static_cast<int>(wide.size());
  // No best-fit mapping (a character is either in the code page or not), and the
  // default character's use reported rather than hidden.
  BOOL used_default = FALSE;
  const int size = WideCharToMultiByte(CP936, WC_NO_BEST_FIT_CHARS, wide.data(), in_size, nullptr, 0, nullptr,
                                       &used_default);
  if (size <= 0 || used_default) return std::nullopt;
  std::string out(static_cast<std::size_t>(size), '\0');
  used_default = FALSE;
  if (WideCharToMultiByte(CP936, WC_NO_BEST_FIT_CHARS, wide.data(), in_size, out.data(), size, nullptr,
                          &used_default) != size ||
      used_default) {
    return std::nullopt;
  }
  return out;
}

}  // namespace tc
