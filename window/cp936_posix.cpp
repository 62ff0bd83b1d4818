// One cp936 character and whole UTF-8 texts through glibc iconv.
#include <iconv.h>

#include "window/cp936.h"

namespace tc {
namespace {

// The bytes converted as a whole, or nullopt when any of them is not valid.
std::optional<std::string> convert(iconv_t cd, std::string_view in) {
  std::string out(in.size() * 4 + 4, '\0');
  char* src = const_cast<char*>(in.data());
  std::size_t src_left = in.size();
  char* dst = out.data();
  std::size_t dst_left = out.size();
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &src, &src_left, &dst, &dst_left) == static_cast<std::size_t>(-1) || src_left != 0) return std::nullopt;
  out.resize(out.size() - dst_left);
  return out;
}

}  // namespace

std::optional<std::string> cp936_char_to_utf8(std::string_view bytes) {
  static thread_local iconv_t cd = iconv_open("UTF-8", "CP936");
  return convert(cd, bytes);
}

std::optional<std::string> utf8_to_cp936(std::string_view text) {
  static thread_local iconv_t cd = iconv_open("CP936", "UTF-8");
  return convert(cd, text);
}

}  // namespace tc
