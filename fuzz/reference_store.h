// An independent reading of the store file's rules for the store fuzz target,
// written from the rules rather than from the store: lines cut by a plain scan,
// UTF-8 read against the table of well-formed byte sequences, and code page 936,
// UTF-8 and UTF-16 made from code points by converters of its own (glibc's iconv,
// the same tables the program uses on Linux, opened here). Nothing here calls the
// store.
//
// The rules: a file that starts with EF BB BF is UTF-8, with FF FE UTF-16
// little-endian, with FE FF UTF-16 big-endian, anything else code page 936 taken
// byte for byte. A line ends at CR LF, LF or CR (units in UTF-16; an odd last byte
// belongs to the last line). A line whose characters all have an exact cp936 form
// is exact; otherwise its text shows "?" for each character without one and each
// byte that is no character. A line whose text holds a zero is damaged. Blanks are
// space and tab; names compare without regard to ASCII case, two-byte characters
// exactly, and a name ending in half a character matches nothing.
#pragma once

#include <iconv.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "fuzz/reference_text.h"

namespace tc_ref {

enum class Form { Cp936, Utf8, Utf16Le, Utf16Be };

struct Line {
  std::size_t begin = 0;  // first byte of the line in the image
  std::string raw;        // its bytes, without the line end
  std::string ending;     // the bytes that end it; empty for a last line without an end
  std::string text;       // code page 936
  bool exact = true;
  bool damaged = false;
};

struct File {
  Form form = Form::Cp936;
  std::string mark;
  std::vector<Line> lines;
};

// ---- code page 936 through iconv, one code point at a time ----

class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(::iconv_open(to, from)) {}
  ~Iconv() {
    if (cd_ != reinterpret_cast<iconv_t>(std::intptr_t{-1})) ::iconv_close(cd_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  // The whole input, or nullopt when any of it does not convert.
  std::optional<std::string> operator()(std::string_view in) const {
    if (cd_ == reinterpret_cast<iconv_t>(std::intptr_t{-1})) return std::nullopt;
    ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    std::string input(in);
    std::string out(input.size() * 4 + 16, '\0');
    char* src = input.data();
    char* dst = out.data();
    std::size_t src_left = input.size(), dst_left = out.size();
    if (::iconv(cd_, &src, &src_left, &dst, &dst_left) == static_cast<std::size_t>(-1)) return std::nullopt;
    if (::iconv(cd_, nullptr, nullptr, &dst, &dst_left) == static_cast<std::size_t>(-1)) return std::nullopt;
    out.resize(out.size() - dst_left);
    return out;
  }

 private:
  iconv_t cd_;
};

inline std::string utf32le(const std::u32string& cps) {
  std::string out;
  for (const char32_t c : cps) {
    for (int k = 0; k < 4; ++k) out += static_cast<char>((c >> (8 * k)) & 0xFF);
  }
  return out;
}

inline std::u32string from_utf32le(std::string_view bytes) {
  std::u32string out;
  for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) {
    char32_t c = 0;
    for (int k = 3; k >= 0; --k) c = c << 8 | static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
    out += c;
  }
  return out;
}

// The cp936 bytes of one code point when it has a form that converts back to the
// same code point; nullopt otherwise (and for surrogates).
inline std::optional<std::string> cp936_of(char32_t c) {
  if (c < 0x80) return std::string(1, static_cast<char>(c));
  static thread_local std::unordered_map<char32_t, std::optional<std::string>> known;
  if (const auto hit = known.find(c); hit != known.end()) return hit->second;
  static thread_local const Iconv to_cp936("CP936", "UTF-32LE");
  static thread_local const Iconv from_cp936("UTF-32LE", "CP936");
  std::optional<std::string> bytes;
  if (c < 0xD800 || (c > 0xDFFF && c <= 0x10FFFF)) bytes = to_cp936(utf32le(std::u32string(1, c)));
  if (bytes) {
    const std::optional<std::string> back = from_cp936(*bytes);
    if (!back || from_utf32le(*back) != std::u32string(1, c)) bytes.reset();
  }
  known.emplace(c, bytes);
  return bytes;
}

// The code points of a cp936 text that converts both ways unchanged; nullopt
// otherwise.
inline std::optional<std::u32string> code_points_of(std::string_view cp936) {
  static thread_local const Iconv from_cp936("UTF-32LE", "CP936");
  const std::optional<std::string> wide = from_cp936(cp936);
  if (!wide) return std::nullopt;
  std::u32string cps = from_utf32le(*wide);
  std::string back;
  for (const char32_t c : cps) {
    const std::optional<std::string> b = cp936_of(c);
    if (!b) return std::nullopt;
    back += *b;
  }
  if (back != cp936) return std::nullopt;
  return cps;
}

// ---- the Unicode forms ----

inline std::string mark_of(Form form) {
  switch (form) {
    case Form::Utf8: return "\xEF\xBB\xBF";
    case Form::Utf16Le: return "\xFF\xFE";
    case Form::Utf16Be: return "\xFE\xFF";
    case Form::Cp936: break;
  }
  return {};
}

// A cp936 text in the file's form (no mark); nullopt when it has no exact form.
inline std::optional<std::string> encode(Form form, std::string_view cp936) {
  if (form == Form::Cp936) return std::string(cp936);
  const std::optional<std::u32string> cps = code_points_of(cp936);
  if (!cps) return std::nullopt;
  static thread_local const Iconv to_utf8("UTF-8", "UTF-32LE");
  static thread_local const Iconv to_utf16le("UTF-16LE", "UTF-32LE");
  static thread_local const Iconv to_utf16be("UTF-16BE", "UTF-32LE");
  const Iconv& to = form == Form::Utf8 ? to_utf8 : form == Form::Utf16Le ? to_utf16le : to_utf16be;
  return to(utf32le(*cps));
}

// ---- reading a file ----

// One piece of a line: a code point, or a byte (or odd byte) that is no character.
struct Piece {
  bool character;
  char32_t code_point;
};

// The well-formed UTF-8 sequences (first byte, then the range of the second byte;
// later bytes 80..BF), or a lone byte that is none.
inline std::vector<Piece> utf8_pieces(std::string_view s) {
  struct Row { unsigned first_lo, first_hi, second_lo, second_hi, length; };
  static constexpr Row rows[] = {
      {0xC2, 0xDF, 0x80, 0xBF, 2}, {0xE0, 0xE0, 0xA0, 0xBF, 3}, {0xE1, 0xEC, 0x80, 0xBF, 3},
      {0xED, 0xED, 0x80, 0x9F, 3}, {0xEE, 0xEF, 0x80, 0xBF, 3}, {0xF0, 0xF0, 0x90, 0xBF, 4},
      {0xF1, 0xF3, 0x80, 0xBF, 4}, {0xF4, 0xF4, 0x80, 0x8F, 4},
  };
  std::vector<Piece> out;
  std::size_t i = 0;
  const auto byte = [&](std::size_t at) { return static_cast<unsigned>(static_cast<unsigned char>(s[at])); };
  while (i < s.size()) {
    const unsigned b = byte(i);
    if (b < 0x80) {
      out.push_back({true, b});
      ++i;
      continue;
    }
    std::size_t length = 0;
    for (const Row& r : rows) {
      if (b < r.first_lo || b > r.first_hi || i + r.length > s.size()) continue;
      bool ok = byte(i + 1) >= r.second_lo && byte(i + 1) <= r.second_hi;
      for (std::size_t k = 2; k < r.length; ++k) ok = ok && byte(i + k) >= 0x80 && byte(i + k) <= 0xBF;
      if (ok) length = r.length;
    }
    if (length == 0) {
      out.push_back({false, 0});
      ++i;
      continue;
    }
    const unsigned lead_bits[] = {0, 0, 0x1F, 0x0F, 0x07};
    char32_t c = b & lead_bits[length];
    for (std::size_t k = 1; k < length; ++k) c = c << 6 | (byte(i + k) & 0x3F);
    out.push_back({true, c});
    i += length;
  }
  return out;
}

inline std::vector<Piece> utf16_pieces(std::string_view s, bool big) {
  const auto unit = [&](std::size_t at) -> unsigned {
    const unsigned a = static_cast<unsigned char>(s[at]), b = static_cast<unsigned char>(s[at + 1]);
    return big ? a << 8 | b : b << 8 | a;
  };
  std::vector<Piece> out;
  std::size_t i = 0;
  for (; i + 1 < s.size(); i += 2) {
    const unsigned u = unit(i);
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < s.size() && unit(i + 2) >= 0xDC00 && unit(i + 2) <= 0xDFFF) {
      out.push_back({true, 0x10000 + ((u - 0xD800) << 10) + (unit(i + 2) - 0xDC00)});
      i += 2;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      out.push_back({false, 0});
    } else {
      out.push_back({true, u});
    }
  }
  if (i < s.size()) out.push_back({false, 0});
  return out;
}

inline void decode(Line& line, Form form) {
  if (form == Form::Cp936) {
    line.text = line.raw;
  } else {
    const std::vector<Piece> pieces =
        form == Form::Utf8 ? utf8_pieces(line.raw) : utf16_pieces(line.raw, form == Form::Utf16Be);
    line.exact = true;
    for (const Piece& p : pieces) {
      const std::optional<std::string> c = p.character ? cp936_of(p.code_point) : std::nullopt;
      line.exact = line.exact && c.has_value();
      line.text += c ? *c : std::string("?");
    }
  }
  line.damaged = line.text.find('\0') != std::string::npos;
}

inline File read_file(std::string_view bytes) {
  File f;
  for (const Form form : {Form::Utf8, Form::Utf16Le, Form::Utf16Be}) {
    if (bytes.starts_with(mark_of(form))) {
      f.form = form;
      f.mark = mark_of(form);
    }
  }
  const std::size_t width = f.form == Form::Utf16Le || f.form == Form::Utf16Be ? 2 : 1;
  // The character at a place: a byte, a UTF-16 unit, or -1 for an odd last byte.
  const auto at = [&](std::size_t i) -> long {
    if (i + width > bytes.size()) return -1;
    if (width == 1) return static_cast<unsigned char>(bytes[i]);
    const long a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
    return f.form == Form::Utf16Be ? a << 8 | b : b << 8 | a;
  };
  std::size_t start = f.mark.size();
  std::size_t i = start;
  while (i < bytes.size()) {
    const long c = at(i);
    if (c != '\r' && c != '\n') {
      i += width;
      continue;
    }
    const std::size_t end_size = c == '\r' && at(i + width) == '\n' ? 2 * width : width;
    Line line;
    line.begin = start;
    line.raw = bytes.substr(start, i - start);
    line.ending = bytes.substr(i, end_size);
    f.lines.push_back(std::move(line));
    i += end_size;
    start = i;
  }
  if (start < bytes.size()) {
    Line line;
    line.begin = start;
    line.raw = bytes.substr(start);
    f.lines.push_back(std::move(line));
  }
  for (Line& line : f.lines) decode(line, f.form);
  return f;
}

// ---- names and values ----

inline bool blank(char c) { return c == ' ' || c == '\t'; }
inline bool lead_byte(char c) { return static_cast<unsigned char>(c) >= 0x80; }

inline std::string_view trim(std::string_view s) {
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

inline bool ends_in_half(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) i += lead_byte(s[i]) ? 2 : 1;
  return i > s.size();
}

inline bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size() || ends_in_half(a) || ends_in_half(b)) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lead_byte(a[i])) {
      if (a.substr(i, 2) != b.substr(i, 2)) return false;
      ++i;
    } else if (lower(a[i]) != lower(b[i])) {
      return false;
    }
  }
  return true;
}

// "[name]": the name runs to the last "]" that starts a character, or to the end.
inline std::optional<std::string_view> header_of(const Line& line) {
  if (line.damaged) return std::nullopt;
  const std::string_view t = trim(line.text);
  if (t.empty() || t.front() != '[') return std::nullopt;
  std::size_t close = t.size();
  for (std::size_t i = 1; i < t.size(); i += lead_byte(t[i]) ? 2 : 1) {
    if (t[i] == ']') close = i;
  }
  return trim(t.substr(1, close - 1));
}

// The key of a "key=value" line that is no comment.
inline std::optional<std::string_view> key_of(const Line& line) {
  if (line.damaged) return std::nullopt;
  const std::string_view t = trim(line.text);
  const std::size_t eq = line.text.find('=');
  if ((!t.empty() && t.front() == ';') || eq == std::string::npos) return std::nullopt;
  return trim(std::string_view(line.text).substr(0, eq));
}

inline bool is_quote(char c) { return c == '"' || c == '\''; }

inline std::string_view unquote(std::string_view s) {
  s = trim(s);
  if (s.size() >= 2 && is_quote(s.front()) && s.back() == s.front()) s = s.substr(1, s.size() - 2);
  return s;
}

// The first exact header of that name, and one past the last line of its section.
struct Section {
  std::size_t header, end;
};

inline std::optional<Section> find_section(const File& f, std::string_view name) {
  for (std::size_t i = 0; i < f.lines.size(); ++i) {
    const auto h = header_of(f.lines[i]);
    if (!h || !f.lines[i].exact || !same_name(*h, name)) continue;
    std::size_t end = i + 1;
    while (end < f.lines.size() && !header_of(f.lines[end])) ++end;
    return Section{i, end};
  }
  return std::nullopt;
}

inline std::optional<std::size_t> find_key(const File& f, const Section& s, std::string_view key) {
  for (std::size_t i = s.header + 1; i < s.end; ++i) {
    const auto k = key_of(f.lines[i]);
    if (k && f.lines[i].exact && same_name(*k, key)) return i;
  }
  return std::nullopt;
}

inline std::optional<std::string> lookup(const File& f, std::string_view section, std::string_view key) {
  const auto s = find_section(f, trim(section));
  if (!s) return std::nullopt;
  const auto i = find_key(f, *s, trim(key));
  if (!i) return std::nullopt;
  const std::string& text = f.lines[*i].text;
  return std::string(unquote(std::string_view(text).substr(text.find('=') + 1)));
}

// Each line after the first: the bytes before the first "=" that starts a
// character (the text helpers' find), empty for a damaged line.
inline std::vector<std::string> listing(const File& f) {
  std::vector<std::string> names;
  for (std::size_t i = 1; i < f.lines.size(); ++i) {
    const Line& line = f.lines[i];
    names.push_back(line.damaged ? std::string() : left(line.text, find(line.text, "=", false, 0, false) - 1));
  }
  return names;
}

// ---- writing ----

inline bool name_writable(std::string_view name) {
  for (const char c : name) {
    if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == '=') return false;
  }
  const std::string_view t = trim(name);
  return !t.empty() && t.front() != '[' && t.front() != ';' && !ends_in_half(t);
}

inline bool section_writable(std::string_view name) {
  if (!name_writable(name)) return false;
  for (std::size_t i = 0; i < name.size(); i += lead_byte(name[i]) ? 2 : 1) {
    if (name[i] == ']') return false;
  }
  return true;
}

inline bool value_writable(std::string_view value) {
  return value.find('\r') == std::string_view::npos && value.find('\n') == std::string_view::npos &&
         value.find('\0') == std::string_view::npos;
}

// A value that a read would trim or unquote goes between double quotes.
inline std::string written(std::string_view value) {
  if (unquote(value) == value) return std::string(value);
  return "\"" + std::string(value) + "\"";
}

// The image after section/key is set to value: the key's line with its value
// replaced (the text up to "=" and the blanks after it kept), or a new line after
// the section's last key line (after its header when it has none), or a new
// section at the end; a line that lacked an end gains CR LF before new text.
// nullopt when a name or the value is refused or has no form in the file's encoding,
// and when new text would follow the odd last byte of a UTF-16 file.
inline std::optional<std::string> update(std::string_view image, std::string_view section, std::string_view key,
                                         std::string_view value) {
  if (!section_writable(section) || !name_writable(key) || !value_writable(value)) return std::nullopt;
  section = trim(section);
  key = trim(key);
  const File f = read_file(image);
  const std::string entry = std::string(key) + "=" + written(value);
  const std::optional<std::string> crlf = encode(f.form, "\r\n");
  const std::optional<std::string> new_line = encode(f.form, entry + "\r\n");
  if (!crlf || !new_line) return std::nullopt;
  const bool half_unit_at_end =
      (f.form == Form::Utf16Le || f.form == Form::Utf16Be) && (image.size() - f.mark.size()) % 2 == 1;
  const auto s = find_section(f, section);
  if (!s) {
    if (half_unit_at_end) return std::nullopt;
    const std::optional<std::string> header = encode(f.form, "[" + std::string(section) + "]\r\n");
    if (!header) return std::nullopt;
    std::string out(image);
    if (!f.lines.empty() && f.lines.back().ending.empty()) out += *crlf;
    return out + *header + *new_line;
  }
  if (const auto i = find_key(f, *s, key)) {
    const Line& line = f.lines[*i];
    std::size_t kept = line.text.find('=') + 1;
    while (kept < line.text.size() && blank(line.text[kept])) ++kept;
    const std::optional<std::string> replaced = encode(f.form, line.text.substr(0, kept) + written(value));
    if (!replaced) return std::nullopt;
    return std::string(image.substr(0, line.begin)) + *replaced + std::string(image.substr(line.begin + line.raw.size()));
  }
  std::size_t anchor = s->header;
  for (std::size_t i = s->header + 1; i < s->end; ++i) {
    if (key_of(f.lines[i])) anchor = i;
  }
  const Line& a = f.lines[anchor];
  const std::size_t after = a.begin + a.raw.size() + a.ending.size();
  if (after == image.size() && half_unit_at_end) return std::nullopt;
  return std::string(image.substr(0, after)) + (a.ending.empty() ? *crlf : std::string()) + *new_line +
         std::string(image.substr(after));
}

// A code page 936 image in another form with its mark, line by line the same
// text; nullopt when it has no exact form there.
inline std::optional<std::string> convert_image(std::string_view cp936, Form form) {
  const std::optional<std::string> body = encode(form, cp936);
  if (!body) return std::nullopt;
  return mark_of(form) + *body;
}

}  // namespace tc_ref
