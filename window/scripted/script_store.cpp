// Setting up and checking the store file for the scripts. The editor encodings are
// converted here by hand (UTF-8 <-> UTF-16), strictly, so a check compares exact
// bytes; code page 936 goes through window/cp936.h.
#include "window/scripted/script_store.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "window/cp936.h"

namespace tc::script {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view UTF8_MARK = "\xEF\xBB\xBF";

// Code points of strict UTF-8 (no overlong forms, no surrogates); nullopt otherwise.
std::optional<std::vector<char32_t>> utf8_code_points(std::string_view s) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t n = 0;
    char32_t c = 0;
    // The lead byte fixes the length n and its payload bits. Continuation bytes, 0xC0 and 0xC1
    // (which could only start overlong two-byte forms) and 0xF5 and above all give nullopt.
    if (b < 0x80) { n = 1; c = b; }
    else if (b >= 0xC2 && b <= 0xDF) { n = 2; c = b & 0x1Fu; }
    else if (b >= 0xE0 && b <= 0xEF) { n = 3; c = b & 0x0Fu; }
    else if (b >= 0xF0 && b <= 0xF4) { n = 4; c = b & 0x07u; }
    else return std::nullopt;
    // A sequence cut off by the end of the text is refused.
    if (i + n > s.size()) return std::nullopt;
    for (std::size_t k = 1; k < n; ++k) {
      const auto t = static_cast<unsigned char>(s[i + k]);
      // Each following byte must have the form 10xxxxxx and adds six bits; E2 82 AC builds 0x02,
      // then 0x82, then 0x20AC.
      if ((t & 0xC0) != 0x80) return std::nullopt;
      c = (c << 6) | (t & 0x3Fu);
    }
    // The smallest value each length may hold rules out overlong forms: E0 80 80 decodes to 0,
    // which is below 0x800, so it is refused. Values past 0x10FFFF and surrogates are refused too.
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < least[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    out.push_back(c);
    i += n;
  }
  return out;
}

// The inverse of utf8_code_points, writing 1 to 4 bytes by range. Callers pass only checked code
// points or ones built from a surrogate pair, so this function tests no range.
void append_utf8(std::string& out, char32_t c) {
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

// The mark 0xFEFF comes out as FF FE little-endian and FE FF big-endian, the same prefixes
// describe_file looks for.
void append_unit(std::string& out, char16_t unit, bool big_endian) {
  const auto hi = static_cast<char>(unit >> 8);
  const auto lo = static_cast<char>(unit & 0xFF);
  out += big_endian ? hi : lo;
  out += big_endian ? lo : hi;
}

// UTF-16 bytes (without a mark) as UTF-8, strictly: nullopt for an odd length or a
// lone surrogate.
std::optional<std::string> utf16_to_utf8(std::string_view bytes, bool big_endian) {
  if (bytes.size() % 2 != 0) return std::nullopt;
  const auto unit = [&](std::size_t i) {
    const auto a = static_cast<unsigned char>(bytes[2 * i]);
    const auto b = static_cast<unsigned char>(bytes[2 * i + 1]);
    return static_cast<char32_t>(big_endian ? (a << 8 | b) : (b << 8 | a));
  };
  std::string out;
  const std::size_t units = bytes.size() / 2;
  for (std::size_t i = 0; i < units; ++i) {
    char32_t c = unit(i);
    // A low surrogate with no high one before it is a lone surrogate.
    if (c >= 0xDC00 && c <= 0xDFFF) return std::nullopt;
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 >= units) return std::nullopt;
      const char32_t low = unit(++i);
      if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
      // D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
    }
    append_utf8(out, c);
  }
  return out;
}

std::string hex_bytes(std::string_view bytes) {
  std::string out;
  char hex[8];
  for (char c : bytes) {
    // Every byte is written as \xHH in upper case, so a mismatch shows the exact bytes in the
    // script's escape form; four characters and the NUL fit in hex.
    std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(c));
    out += hex;
  }
  return out;
}

}  // namespace

// UTF-8 is collected in runs between raw bytes and converted one run at a time. A mark at the very
// end is kept as an ordinary character, and a run with no code page 936 form stops the script.
Text to_cp936(const std::string& word) {
  Text out;
  std::string run;
  const auto flush = [&] {
    if (run.empty()) return;
    const std::optional<std::string> bytes = utf8_to_cp936(run);
    if (!bytes) throw ScriptError{"text has no code page 936 form: " + run};
    out += *bytes;
    run.clear();
  };
  for (std::size_t i = 0; i < word.size(); ++i) {
    // For example, a, mark, B0, b sends "a" through the conversion, appends the byte B0 as it is,
    // then converts "b" at the end.
    if (word[i] == RAW_BYTE_MARK && i + 1 < word.size()) {
      flush();
      out += word[++i];
    } else {
      run += word[i];
    }
  }
  flush();
  return out;
}

std::string to_utf8(const std::string& word) {
  // A byte below 0x80 is a character of its own in UTF-8 too (\x08, a Backspace
  // typed); the others belong to code page 936 texts only.
  std::string out;
  for (std::size_t i = 0; i < word.size(); ++i) {
    // A mark at the very end has no byte after it and is copied as an ordinary character.
    if (word[i] != RAW_BYTE_MARK || i + 1 >= word.size()) {
      out += word[i];
      continue;
    }
    const char byte = word[++i];
    if (static_cast<unsigned char>(byte) >= 0x80) throw ScriptError{"raw bytes above 0x7F only in code page 936 texts"};
    out += byte;
  }
  return out;
}

bool is_file_encoding(std::string_view name) { return name == "utf8bom" || name == "utf16le" || name == "utf16be"; }

std::string encode_file(const std::string& word, std::string_view encoding) {
  // An empty encoding means code page 936 with no mark, so raw bytes above 0x7F are allowed only
  // on this path.
  if (encoding.empty()) return to_cp936(word);
  const std::string text = to_utf8(word);
  // The UTF-8 form is the mark followed by the text as it is.
  if (encoding == "utf8bom") return std::string(UTF8_MARK) + text;
  const std::optional<std::vector<char32_t>> points = utf8_code_points(text);
  if (!points) throw ScriptError{"not UTF-8 text"};
  const bool big_endian = encoding == "utf16be";
  std::string out;
  // The UTF-16 forms begin with the mark in the chosen byte order.
  append_unit(out, 0xFEFF, big_endian);
  for (char32_t c : *points) {
    if (c < 0x10000) {
      append_unit(out, static_cast<char16_t>(c), big_endian);
    } else {
      // Past 0xFFFF a surrogate pair is written: 0x1F600 - 0x10000 = 0xF600, which gives D800 +
      // 0x3D = D83D and DC00 + 0x200 = DE00.
      append_unit(out, static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)), big_endian);
      append_unit(out, static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)), big_endian);
    }
  }
  return out;
}

// Both sides of an expect file end in escaped, so they compare as plain strings.
std::string describe_file(const std::optional<std::string>& bytes, std::string_view encoding) {
  if (!bytes) return "(no file)";
  if (encoding.empty()) return escaped(cp936_to_utf8(*bytes));
  const std::string_view b = *bytes;
  std::optional<std::string> text;
  if (encoding == "utf8bom" && b.starts_with(UTF8_MARK)) {
    const std::string_view rest = b.substr(UTF8_MARK.size());
    if (utf8_code_points(rest)) text = std::string(rest);
  } else if (encoding == "utf16le" && b.starts_with("\xFF\xFE")) {
    text = utf16_to_utf8(b.substr(2), false);
  } else if (encoding == "utf16be" && b.starts_with("\xFE\xFF")) {
    text = utf16_to_utf8(b.substr(2), true);
  }
  // A missing or wrong mark, or bytes that fail strict decoding, show as "(not ENCODING)" followed
  // by the bytes in hex, so they can never equal a described word.
  if (!text) return "(not " + std::string(encoding) + ") " + hex_bytes(b);
  return escaped(*text);
}

std::string describe_word(const std::string& word, std::string_view encoding) {
  if (word == "(no file)") return word;
  // The word goes through code page 936 and back, the same path the file takes, so raw bytes
  // compare equal.
  if (encoding.empty()) return escaped(cp936_to_utf8(to_cp936(word)));
  return escaped(to_utf8(word));
}

std::optional<std::string> read_file(const fs::path& path) {
  // Binary mode keeps CR LF and every other byte as it is.
  std::ifstream f(path, std::ios::binary);
  if (!f) return std::nullopt;
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

std::string with_number(std::string word, std::int64_t number) {
  const std::string n = std::to_string(number);
  // The search resumes after the inserted number, and every occurrence is replaced: "row {i}{i}"
  // with 12 gives "row 1212".
  for (std::size_t at = word.find("{i}"); at != std::string::npos; at = word.find("{i}", at + n.size())) {
    word.replace(at, 3, n);
  }
  return word;
}

void append_lines(const fs::path& path, const std::string& word, std::int64_t count) {
  std::string bytes;
  // All lines are built first and written in one append; a count of 0 or less writes nothing.
  for (std::int64_t i = 1; i <= count; ++i) bytes += to_cp936(with_number(word, i)) + "\r\n";
  std::ofstream f(path, std::ios::binary | std::ios::app);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // One check after the write covers both a failed open and a failed write.
  if (!f) throw ScriptError{"cannot append to the store file"};
}

void make_link(const fs::path& store, const std::string& target) {
  // The target is taken relative to the store's folder.
  const fs::path to = store.parent_path() / fs::path(to_utf8(target));
  std::error_code ec;
  fs::create_directories(to.parent_path(), ec);
  // symlink_status does not follow links, so an existing link, even a dangling one, is moved too;
  // when nothing is there, only the link is made.
  if (fs::exists(fs::symlink_status(store))) fs::rename(store, to, ec);
  if (ec) throw ScriptError{"cannot move the store file: " + ec.message()};
  // The link holds the relative target, which resolves against the link's own folder, the same
  // place the file was moved to.
  fs::create_symlink(fs::path(to_utf8(target)), store, ec);
  if (ec) throw ScriptError{"cannot make the link: " + ec.message()};
}

std::string link_text(const fs::path& path) {
  std::error_code ec;
  const fs::path target = fs::read_symlink(path, ec);
  // A path that is missing or is not a link gives "(no link)".
  return ec ? "(no link)" : target.string();
}

std::int64_t count_line(const std::string& bytes, const std::string& line) {
  std::int64_t n = 0;
  std::size_t begin = 0;
  while (begin < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", begin);
    const std::size_t stop = end == std::string::npos ? bytes.size() : end;
    // A last piece without CR LF is still compared as a line; in "a\r\nb\r\na", the line "a"
    // counts 2.
    if (std::string_view(bytes).substr(begin, stop - begin) == line) ++n;
    begin = end == std::string::npos ? bytes.size() : end + 2;
  }
  return n;
}

std::int64_t count_crlf_lines(const std::string& bytes) {
  std::int64_t n = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      ++n;
      ++i;
    } else if (bytes[i] == '\r' || bytes[i] == '\n') {
      return -1;  // a lone CR or LF
    }
  }
  // "a\r\nb" gives -1 because its last line lacks CR LF, "a\r\nb\r\n" gives 2, and an empty file
  // gives 0.
  if (!bytes.empty() && !bytes.ends_with("\r\n")) return -1;
  return n;
}

std::string escaped(std::string_view bytes) {
  std::string out = "\"";
  for (char c : bytes) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      // All other bytes, including non-ASCII ones, are copied as they are, so UTF-8 input stays
      // UTF-8.
      default: out += c;
    }
  }
  return out + "\"";
}

}  // namespace tc::script
