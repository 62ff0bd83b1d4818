// The conversions' shared rules: ASCII as it stands, a character as one or two
// bytes, a byte that starts no character written \xHH. The platform file converts
// one character (cp936_posix.cpp: glibc iconv; cp936_win32.cpp: the Windows tables).
#include "window/cp936.h"

#include <cstdio>

namespace tc {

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
    if (lead >= 0x81 && lead <= 0xFE && i + 1 < text.size() && (c = cp936_char_to_utf8(text.substr(i, 2)))) {
      n = 2;
    } else if ((c = cp936_char_to_utf8(text.substr(i, 1)))) {
      n = 1;
    }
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

}  // namespace tc
