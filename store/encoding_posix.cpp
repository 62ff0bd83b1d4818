// cp936 and UTF-16 through glibc's iconv. UTF-16 is asked for little-endian and
// assembled unit by unit, so the host's byte order does not matter.
#include <iconv.h>

#include <cerrno>
#include <cstdint>

#include "store/encoding.h"

namespace tc {
namespace {

const iconv_t NO_CONVERTER = reinterpret_cast<iconv_t>(std::intptr_t{-1});

// One converter per direction and thread, opened once (a store of many lines
// converts each line).
struct Converter {
  iconv_t cd;
  Converter(const char* to, const char* from) : cd(::iconv_open(to, from)) {}
  ~Converter() {
    if (cd != NO_CONVERTER) ::iconv_close(cd);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
};

// The whole input converted, or nullopt on any byte iconv cannot convert.
std::optional<std::string> convert(const Converter& converter, std::string_view in) {
  const iconv_t cd = converter.cd;
  if (cd == NO_CONVERTER) return std::nullopt;
  ::iconv(cd, nullptr, nullptr, nullptr, nullptr);  // a fresh state
  std::string input(in);
  std::string out(in.size() * 2 + 8, '\0');  // two bytes a unit at most; grown on E2BIG
  char* src = input.data();
  std::size_t src_left = input.size();
  std::size_t done = 0;
  bool ok = true;
  while (src_left > 0) {
    char* dst = out.data() + done;
    std::size_t dst_left = out.size() - done;
    const std::size_t r = ::iconv(cd, &src, &src_left, &dst, &dst_left);
    done = out.size() - dst_left;
    if (r != static_cast<std::size_t>(-1)) break;
    if (errno != E2BIG) {
      ok = false;
      break;
    }
    out.resize(out.size() * 2);
  }
  if (!ok) return std::nullopt;
  out.resize(done);
  return out;
}

}  // namespace

std::optional<std::u16string> cp936_to_utf16(std::string_view cp936) {
  static thread_local const Converter to_utf16("UTF-16LE", "CP936");
  const std::optional<std::string> bytes = convert(to_utf16, cp936);
  if (!bytes) return std::nullopt;
  std::u16string units(bytes->size() / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<char16_t>(static_cast<unsigned char>((*bytes)[2 * i]) |
                                     static_cast<unsigned char>((*bytes)[2 * i + 1]) << 8);
  }
  return units;
}

std::optional<std::string> utf16_to_cp936(std::u16string_view utf16) {
  std::string bytes;
  bytes.reserve(utf16.size() * 2);
  for (const char16_t unit : utf16) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  static thread_local const Converter to_cp936("CP936", "UTF-16LE");
  return convert(to_cp936, bytes);
}

}  // namespace tc
