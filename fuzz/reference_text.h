// Independent forms of the text rules for the fuzz targets: plain loops over
// bytes with 64-bit positions, written from the rules rather than from the core.
// Every text ends at its first zero byte.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tc_ref {

// Copies bytes up to the first zero byte, or the whole input if it has none; for example "ab\0cd"
// gives "ab". Every function below works on this cut form.
inline std::string cut(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == '\0') break;
    out += c;
  }
  return out;
}

// Tests whether the byte is 0x80 or above. find, split and fold treat such a byte as the first of
// a two-byte pair.
inline bool high(char c) { return static_cast<unsigned char>(c) >= 0x80; }

// Compares the bytes as unsigned values, so byte 0x80 sorts after 'z'. The shorter text counts as
// zero past its end: "a" against "ab" meets 0 against 'b' and gives -1.
inline int compare(std::string_view a_in, std::string_view b_in) {
  const std::string a = cut(a_in), b = cut(b_in);
  for (std::size_t i = 0;; ++i) {
    // Up to and including the terminating zero, bytes unsigned.
    const int x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
    const int y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) return 0;
  }
}

inline std::string left(std::string_view s_in, std::int64_t n) {
  const std::string s = cut(s_in);
  // The count is clamped to the range 0 to size, so a count of zero or below gives an empty text.
  // The 64-bit type keeps the int32 extremes from overflowing.
  if (n <= 0) return {};
  return s.substr(0, static_cast<std::size_t>(n < static_cast<std::int64_t>(s.size()) ? n : static_cast<std::int64_t>(s.size())));
}

inline std::string right(std::string_view s_in, std::int64_t n) {
  const std::string s = cut(s_in);
  if (n <= 0) return {};
  const auto size = static_cast<std::int64_t>(s.size());
  // Takes the last min(n, size) bytes: "abcd" with n=2 starts at 4-2=2 and gives "cd".
  const std::int64_t k = n < size ? n : size;
  return s.substr(static_cast<std::size_t>(size - k));
}

inline char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// 1-based position or -1; matches only at character starts, from the start offset.
inline std::int64_t find(std::string_view s_in, std::string_view needle_in, bool has_start, std::int64_t start,
                         bool ignore_case) {
  const std::string s = cut(s_in), needle = cut(needle_in);
  const auto length = static_cast<std::int64_t>(s.size());
  const auto m = static_cast<std::int64_t>(needle.size());
  // A start below 1 counts as 1, and o is the zero-based offset. r is the number of bytes left
  // from o, or 0 past the end.
  std::int64_t o = has_start ? (start - 1 > 0 ? start - 1 : 0) : 0;
  std::int64_t r = o >= length ? 0 : length - o;
  // An empty needle gives 1 whenever any byte remains at the offset, not the start position
  // itself.
  if (m == 0) return r > 0 ? 1 : -1;
  std::int64_t pos = o;
  while (r >= m) {
    bool same = true;
    for (std::int64_t i = 0; i < m; ++i) {
      const char a = s[static_cast<std::size_t>(pos + i)], b = needle[static_cast<std::size_t>(i)];
      if (ignore_case ? lower(a) != lower(b) : a != b) {
        same = false;
        break;
      }
    }
    if (same) return pos + 1;
    // After a miss at a lead byte, the search also skips its trail byte, so a match is tried only
    // at a pair's start. In "\xB0\xA1A", the needle "\xA1A" is never tried at position 2, and the
    // search gives -1.
    if (high(s[static_cast<std::size_t>(pos)])) {
      if (pos + 1 >= length) return -1;
      ++pos;
      --r;
    }
    ++pos;
    --r;
  }
  return -1;
}

inline std::string replace_at(std::string_view s_in, std::int64_t start, std::int64_t count, std::string_view insert) {
  const std::string s = cut(s_in);
  const auto length = static_cast<std::int64_t>(s.size());
  std::int64_t o = start - 1 > 0 ? start - 1 : 0;
  if (o > length) o = length;
  // Both ends are clamped into the text: "abcdef" with start 3 and count 10 gives o=2 and d=4,
  // which leaves "ab" followed by the insert.
  const std::int64_t d = count < 0 ? 0 : (count < length - o ? count : length - o);
  return s.substr(0, static_cast<std::size_t>(o)) + cut(insert) + s.substr(static_cast<std::size_t>(o + d));
}

inline std::vector<std::string> split(std::string_view s_in, std::string_view delimiter_in, bool has_limit,
                                      std::int64_t limit) {
  const std::string s = cut(s_in), delimiter = cut(delimiter_in);
  std::vector<std::string> out;
  std::int64_t left_count = has_limit ? (limit < 0 ? 0 : limit) : 0;
  // With a limit, a limit of zero or below gives no pieces; an empty text also gives no pieces,
  // and an empty delimiter gives the whole text as one piece.
  if (s.empty() || (has_limit && left_count == 0)) return out;
  if (delimiter.empty()) return {s};
  const std::size_t k = delimiter.size();
  std::size_t piece = 0, pos = 0;
  while (s.size() - pos >= k) {
    if (s.compare(pos, k, delimiter) == 0) {
      out.push_back(s.substr(piece, pos - piece));
      pos += k;
      piece = pos;
      // Stops once limit pieces are taken and drops the rest: "a,b,c" with limit 2 gives
      // {"a","b"}.
      if (has_limit && --left_count == 0) return out;
    } else if (high(s[pos])) {
      if (pos + 1 == s.size()) break;
      pos += 2;
    } else {
      pos += 1;
    }
  }
  // A trailing empty piece is left out, so "a," gives {"a"}.
  if (piece < s.size()) out.push_back(s.substr(piece));
  return out;
}

inline std::string fold(std::string_view s_in) {
  const std::string s = cut(s_in);
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto a = static_cast<unsigned char>(s[i]);
    if (a < 0x80) {
      out += s[i];
      continue;
    }
    // A lone lead byte at the end is dropped, so the output is never longer than the input.
    if (i + 1 == s.size()) break;
    const auto b = static_cast<unsigned char>(s[++i]);
    if (a == 0xA3 && b >= 0xA1 && b <= 0xFE) {
      // A pair 0xA3 0xA1..0xFE becomes one byte 0x80 lower: 0xA3 0xC1 gives 0x41 'A'.
      out += static_cast<char>(b - 0x80);
    } else if (a == 0xA1 && b == 0xA1) {
      out += ' ';
    } else if (a == 0xA1 && b == 0xAB) {
      out += '~';
    } else if (a == 0xA1 && (b == 0xEE || b == 0xEF)) {
      out += '*';
    } else {
      out += static_cast<char>(a);
      out += static_cast<char>(b);
    }
  }
  return out;
}

}  // namespace tc_ref
