#include "store/profile.h"

#include <vector>

#include "store/store_lines.h"

namespace tc {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

// Equal without regard to ASCII case; a two-byte character compares exactly.
bool names_equal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    if (x >= 0x80) {
      if (x != y || i + 1 >= a.size() || a[i + 1] != b[i + 1]) return false;
      ++i;
      continue;
    }
    const auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    if (fold(x) != fold(y)) return false;
  }
  return true;
}

// The section name of a header line "[name]", or nullopt for any other line.
std::optional<std::string_view> header_name(const StoreLine& line) {
  if (line.damaged) return std::nullopt;
  const std::string_view text = trim(line.text);
  if (text.empty() || text.front() != '[') return std::nullopt;
  // The last "]" that starts a character closes the name: 0x5D is also a valid
  // second byte of a two-byte character.
  std::size_t close = std::string_view::npos;
  for (std::size_t i = 1; i < text.size(); i += static_cast<unsigned char>(text[i]) >= 0x80 ? 2u : 1u) {
    if (text[i] == ']') close = i;
  }
  return trim(text.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
}

// Key part of a key line (before the first "="), or nullopt for other lines.
std::optional<std::string_view> key_of(const StoreLine& line) {
  if (line.damaged) return std::nullopt;
  const std::string_view text = line.text;
  const std::string_view t = trim(text);
  if (!t.empty() && t.front() == ';') return std::nullopt;  // a comment
  const std::size_t eq = text.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return trim(text.substr(0, eq));
}

bool key_matches(const StoreLine& line, std::string_view key) {
  const auto k = key_of(line);
  return line.exact && k && names_equal(*k, key);
}

struct SectionSpan {
  std::size_t header;  // index of the header line
  std::size_t end;     // one past its last line
};

std::optional<SectionSpan> find_section(const std::vector<StoreLine>& lines, std::string_view section) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto name = header_name(lines[i]);
    if (!name || !lines[i].exact || !names_equal(*name, section)) continue;
    std::size_t j = i + 1;
    while (j < lines.size() && !header_name(lines[j])) ++j;
    return SectionSpan{i, j};
  }
  return std::nullopt;
}

bool is_quote(char c) { return c == '"' || c == '\''; }

// What a read makes of the text after "=": blanks trimmed, one pair of matching
// outer quotes removed.
std::string_view read_value(std::string_view after_equals) {
  std::string_view value = trim(after_equals);
  if (value.size() >= 2 && is_quote(value.front()) && value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return value;
}

// The value as written: between double quotes when the read would otherwise trim
// its blanks or remove its outer quotes.
std::string written_value(std::string_view value) {
  if (read_value(value) == value) return std::string(value);
  std::string quoted = "\"";
  quoted.append(value).append("\"");
  return quoted;
}

// Whether the name ends in the first byte of a two-byte character.
bool ends_in_half_character(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) i += static_cast<unsigned char>(s[i]) >= 0x80 ? 2u : 1u;
  return i > s.size();
}

// Whether the file is UTF-16 of an odd length: its last byte is half a unit (and
// belongs to the last line). Text added after that byte would be read one byte out
// of step, as other characters than those written, so nothing is added there.
bool ends_in_half_unit(const StoreLines& doc, std::size_t size) {
  const bool utf16 = doc.encoding == FileEncoding::Utf16Le || doc.encoding == FileEncoding::Utf16Be;
  return utf16 && (size - doc.mark) % 2 != 0;
}

}  // namespace

std::optional<std::string> profile_lookup(std::string_view contents, std::string_view section,
                                          std::string_view key) {
  const StoreLines doc = store_lines(contents);
  const auto span = find_section(doc.lines, trim(section));
  if (!span) return std::nullopt;
  key = trim(key);
  for (std::size_t i = span->header + 1; i < span->end; ++i) {
    const StoreLine& line = doc.lines[i];
    if (!key_matches(line, key)) continue;
    return std::string(read_value(std::string_view(line.text).substr(line.text.find('=') + 1)));
  }
  return std::nullopt;
}

bool profile_name_writable(std::string_view name) {
  for (const char c : name) {
    if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == '=') return false;
  }
  const std::string_view t = trim(name);
  return !t.empty() && t.front() != '[' && t.front() != ';' && !ends_in_half_character(t);
}

bool profile_section_writable(std::string_view section) {
  if (!profile_name_writable(section)) return false;
  // A "]" at a character start would end the header early; as the second byte of
  // a two-byte character it is part of the name.
  for (std::size_t i = 0; i < section.size(); i += static_cast<unsigned char>(section[i]) >= 0x80 ? 2u : 1u) {
    if (section[i] == ']') return false;
  }
  return true;
}

bool profile_value_writable(std::string_view value) {
  return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

std::optional<std::string> profile_update(std::string_view contents, std::string_view section,
                                          std::string_view key, std::string_view value) {
  if (!profile_section_writable(section) || !profile_name_writable(key) || !profile_value_writable(value)) {
    return std::nullopt;
  }
  // Names are written without the blanks around them, as the reader trims them.
  section = trim(section);
  key = trim(key);
  const StoreLines doc = store_lines(contents);
  const auto encode = [&](std::string_view text) { return encode_for_file(doc.encoding, text); };
  const std::optional<std::string> line_end = encode("\r\n");
  std::string entry(key);
  entry.append("=").append(written_value(value));
  const std::optional<std::string> new_line = encode(entry + "\r\n");
  if (!line_end || !new_line) return std::nullopt;
  const auto span = find_section(doc.lines, section);
  std::string out;
  out.reserve(contents.size() + new_line->size() + section.size() * 4 + 8);

  if (!span) {
    if (ends_in_half_unit(doc, contents.size())) return std::nullopt;
    std::string header = "[";
    header.append(section).append("]\r\n");
    const std::optional<std::string> new_header = encode(header);
    if (!new_header) return std::nullopt;
    out.assign(contents);
    if (!doc.lines.empty() && doc.lines.back().next == doc.lines.back().end) out += *line_end;
    out.append(*new_header).append(*new_line);
    return out;
  }

  // An existing key: the text after "=" (and the blanks after it) is replaced.
  for (std::size_t i = span->header + 1; i < span->end; ++i) {
    const StoreLine& l = doc.lines[i];
    if (!key_matches(l, key)) continue;
    std::size_t value_begin = l.text.find('=') + 1;
    while (value_begin < l.text.size() && is_blank(l.text[value_begin])) ++value_begin;
    const std::optional<std::string> replaced = encode(l.text.substr(0, value_begin) + written_value(value));
    if (!replaced) return std::nullopt;
    out.append(contents.substr(0, l.begin)).append(*replaced).append(contents.substr(l.end));
    return out;
  }

  // A new key: after the section's last key line, or right after its header.
  std::size_t after = span->header;
  for (std::size_t i = span->header + 1; i < span->end; ++i) {
    if (key_of(doc.lines[i])) after = i;
  }
  const StoreLine& anchor = doc.lines[after];
  if (anchor.next == contents.size() && ends_in_half_unit(doc, contents.size())) return std::nullopt;
  out.append(contents.substr(0, anchor.next));
  if (anchor.next == anchor.end) out += *line_end;  // the anchor line had no line end
  out += *new_line;
  out.append(contents.substr(anchor.next));
  return out;
}

}  // namespace tc
