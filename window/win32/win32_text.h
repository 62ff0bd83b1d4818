// Texts at the Win32 edge: cp936 bytes to UTF-16 and back through code page 936,
// named explicitly.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "text/text.h"

namespace tc::win32 {

std::wstring wide(TextView cp936);
// nullopt when a character has no cp936 form (the conversion would be lossy).
std::optional<Text> cp936(std::wstring_view utf16);
// The cp936 form with "?" for each character that has none, for display only.
Text cp936_or_marks(std::wstring_view utf16);

}  // namespace tc::win32
