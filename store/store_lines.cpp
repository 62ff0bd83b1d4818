// Lines of a store file in its encoding. UTF-8 is converted to and from UTF-16 by
// hand here (strictly: no overlong forms, no surrogates); code page 936 and
// UTF-16 meet through the platform (encoding.h).
#include "store/store_lines.h"

#include "store/encoding.h"

namespace tc {
namespace {

constexpr std::string_view UTF8_MARK = "\xEF\xBB\xBF";

// One code point decoded from the front of s, and its length in bytes; nullopt
// when the first bytes are no strict UTF-8 character.
struct CodePoint {
  char32_t value;
  std::size_t size;
};

std::optional<CodePoint> next_utf8(std::string_view s) {
  const auto b = static_cast<unsigned char>(s[0]);
  std::size_t n = 0;
  char32_t c = 0;
  if (b < 0x80) return CodePoint{b, 1};
  if (b >= 0xC2 && b <= 0xDF) { n = 2; c = b & 0x1Fu; }
  else if (b >= 0xE0 && b <= 0xEF) { n = 3; c = b & 0x0Fu; }
  else if (b >= 0xF0 && b <= 0xF4) { n = 4; c = b & 0x07u; }
  else return std::nullopt;
  if (s.size() < n) return std::nullopt;
  for (std::size_t k = 1; k < n; ++k) {
    const auto t = static_cast<unsigned char>(s[k]);
    if ((t & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (t & 0x3Fu);
  }
  constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < least[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  return CodePoint{c, n};
}

void append_utf16(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out += static_cast<char16_t>(c);
  } else {
    out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
    out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
  }
}

std::optional<std::u16string> utf8_to_utf16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  while (!s.empty()) {
    const std::optional<CodePoint> c = next_utf8(s);
    if (!c) return std::nullopt;
    append_utf16(out, c->value);
    s.remove_prefix(c->size);
  }
  return out;
}

// Units of well-formed UTF-16 (as made from code page 936) in UTF-8.
std::string utf16_to_utf8(std::u16string_view units) {
  std::string out;
  out.reserve(units.size() * 3);
  for (std::size_t i = 0; i < units.size(); ++i) {
    char32_t c = units[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size()) c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

bool big_endian(FileEncoding e) { return e == FileEncoding::Utf16Be; }
bool is_utf16(FileEncoding e) { return e == FileEncoding::Utf16Le || e == FileEncoding::Utf16Be; }

char16_t unit_at(std::string_view bytes, std::size_t at, bool big) {
  const auto a = static_cast<unsigned char>(bytes[at]);
  const auto b = static_cast<unsigned char>(bytes[at + 1]);
  return static_cast<char16_t>(big ? (a << 8 | b) : (b << 8 | a));
}

std::string utf16_bytes(std::u16string_view units, bool big) {
  std::string out;
  out.reserve(units.size() * 2);
  for (const char16_t u : units) {
    const auto hi = static_cast<char>(u >> 8);
    const auto lo = static_cast<char>(u & 0xFF);
    out += big ? hi : lo;
    out += big ? lo : hi;
  }
  return out;
}

// A character's cp936 form when it converts both ways unchanged.
std::optional<std::string> exact_cp936(std::u16string_view units) {
  std::optional<std::string> cp936 = utf16_to_cp936(units);
  if (!cp936) return std::nullopt;
  const std::optional<std::u16string> back = cp936_to_utf16(*cp936);
  if (!back || *back != units) return std::nullopt;
  return cp936;
}

// The text of a line that does not convert as a whole: character by character,
// "?" for each that has no exact cp936 form and for each byte that is no
// character of the encoding.
std::string lossy_text(std::string_view raw, FileEncoding encoding) {
  std::string out;
  std::u16string one;
  const auto add = [&](const std::u16string& units) {
    const std::optional<std::string> c = exact_cp936(units);
    out += c ? *c : std::string("?");
  };
  if (is_utf16(encoding)) {
    const bool big = big_endian(encoding);
    std::size_t i = 0;
    for (; i + 1 < raw.size(); i += 2) {
      const char16_t u = unit_at(raw, i, big);
      one.assign(1, u);
      if (u >= 0xD800 && u <= 0xDBFF && i + 3 < raw.size()) {
        const char16_t low = unit_at(raw, i + 2, big);
        if (low >= 0xDC00 && low <= 0xDFFF) {
          one += low;
          i += 2;
        }
      }
      add(one);
    }
    if (i < raw.size()) out += '?';  // an odd last byte
    return out;
  }
  while (!raw.empty()) {
    const std::optional<CodePoint> c = next_utf8(raw);
    if (!c) {
      out += '?';
      raw.remove_prefix(1);
      continue;
    }
    one.clear();
    append_utf16(one, c->value);
    add(one);
    raw.remove_prefix(c->size);
  }
  return out;
}

void decode(StoreLine& line, std::string_view raw, FileEncoding encoding) {
  if (encoding == FileEncoding::Cp936) {
    line.text.assign(raw);
    line.damaged = raw.find('\0') != std::string_view::npos;
    return;
  }
  std::optional<std::u16string> units;
  if (encoding == FileEncoding::Utf8) {
    units = utf8_to_utf16(raw);
  } else if (raw.size() % 2 == 0) {
    units.emplace();
    units->reserve(raw.size() / 2);
    for (std::size_t i = 0; i < raw.size(); i += 2) *units += unit_at(raw, i, big_endian(encoding));
  }
  std::optional<std::string> text;
  if (units) text = exact_cp936(*units);
  line.exact = text.has_value();
  line.text = text ? std::move(*text) : lossy_text(raw, encoding);
  line.damaged = line.text.find('\0') != std::string::npos;
}

}  // namespace

StoreLines store_lines(std::string_view bytes) {
  StoreLines doc;
  if (bytes.starts_with(UTF8_MARK)) {
    doc.encoding = FileEncoding::Utf8;
    doc.mark = UTF8_MARK.size();
  } else if (bytes.starts_with("\xFF\xFE")) {
    doc.encoding = FileEncoding::Utf16Le;
    doc.mark = 2;
  } else if (bytes.starts_with("\xFE\xFF")) {
    doc.encoding = FileEncoding::Utf16Be;
    doc.mark = 2;
  }
  // A line ends at CR LF, LF or CR: one byte each in the byte encodings (neither
  // is ever part of a cp936 or UTF-8 character), one unit each in UTF-16.
  const std::size_t step = is_utf16(doc.encoding) ? 2 : 1;
  const bool big = big_endian(doc.encoding);
  const auto unit = [&](std::size_t at) -> char16_t {
    return step == 1 ? static_cast<unsigned char>(bytes[at]) : unit_at(bytes, at, big);
  };
  std::size_t begin = doc.mark;
  while (begin < bytes.size()) {
    std::size_t end = begin;
    while (end + step <= bytes.size() && unit(end) != u'\r' && unit(end) != u'\n') end += step;
    if (end + step > bytes.size()) end = bytes.size();  // an odd last byte belongs to the last line
    std::size_t next = end;
    if (next < bytes.size()) {
      const bool cr = unit(next) == u'\r';
      next += step;
      if (cr && next + step <= bytes.size() && unit(next) == u'\n') next += step;
    }
    StoreLine line{begin, end, next, {}, true, false};
    decode(line, bytes.substr(begin, end - begin), doc.encoding);
    doc.lines.push_back(std::move(line));
    begin = next;
  }
  return doc;
}

std::optional<std::string> encode_for_file(FileEncoding encoding, std::string_view cp936) {
  if (encoding == FileEncoding::Cp936) return std::string(cp936);
  const std::optional<std::u16string> units = cp936_to_utf16(cp936);
  if (!units) return std::nullopt;
  const std::optional<std::string> back = utf16_to_cp936(*units);
  if (!back || *back != cp936) return std::nullopt;
  if (encoding == FileEncoding::Utf8) return utf16_to_utf8(*units);
  return utf16_bytes(*units, big_endian(encoding));
}

}  // namespace tc
