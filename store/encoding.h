// Code page 936 and UTF-16, converted by the platform: glibc's iconv, or the
// Windows code page 936 tables. Used where a store file is in an editor's Unicode
// encoding (store_lines.h). Both directions are strict: nothing is replaced by "?".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tc {

// UTF-16 code units of cp936 bytes; nullopt when the bytes are not a sequence of
// cp936 characters (a lone lead byte, a pair the code page does not define).
std::optional<std::u16string> cp936_to_utf16(std::string_view cp936);
// cp936 bytes of UTF-16 code units; nullopt when a character has no cp936 form
// (no best-fit stand-in either) or a surrogate is unpaired.
std::optional<std::string> utf16_to_cp936(std::u16string_view utf16);

}  // namespace tc
