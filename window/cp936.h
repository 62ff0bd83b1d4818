// Conversion between cp936 texts and UTF-8 at a binding's or a terminal's edge:
// glibc iconv on Linux (cp936_posix.cpp), the Windows code page 936 tables on
// Windows (cp936_win32.cpp); the whole code page, the euro sign at 0x80 included.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tc {

// UTF-8 for display; a byte that is not valid cp936 is written \xHH.
std::string cp936_to_utf8(std::string_view text);
// cp936 bytes of UTF-8 text; nullopt when a character has no cp936 form.
std::optional<std::string> utf8_to_cp936(std::string_view text);

// Platform part: one cp936 character (one or two bytes) as UTF-8; nullopt when the
// bytes are not exactly one character.
std::optional<std::string> cp936_char_to_utf8(std::string_view bytes);

}  // namespace tc
