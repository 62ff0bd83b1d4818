// The store file as lines, the one view that reading, listing and writing share.
//
// Encoding: a file that starts with a byte-order mark is UTF-8 (EF BB BF) or
// UTF-16 (FF FE little-endian, FE FF big-endian), as editors save it; any other
// file is code page 936. Lines end in CR LF, LF, or CR alone (in UTF-16, those
// units); the last line may have no end. Each line carries its raw place in the
// file and its text in code page 936:
// - exact: the text is the line itself (for a Unicode file, converted both ways
//   without loss);
// - not exact: the line holds characters code page 936 cannot hold, or bytes that
//   are no text of its encoding; each shows as "?" in the text. Such a line keeps
//   its place in the layout (a header still starts a section) but its name never
//   matches a name the program asks for, and it is kept byte for byte;
// - damaged: the line holds a zero byte. It reads as nothing (no header, no key,
//   an empty name in the list) and is kept byte for byte.
// A code page 936 file is taken byte for byte: bytes that are no cp936 character
// still belong to an exact line.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/text.h"

namespace tc {

enum class FileEncoding : unsigned char { Cp936, Utf8, Utf16Le, Utf16Be };

struct StoreLine {
  std::size_t begin = 0;  // first byte of the line
  std::size_t end = 0;    // one past its last byte before the line end
  std::size_t next = 0;   // first byte of the next line (end when none ends it)
  Text text;              // code page 936; "?" for what it cannot hold
  bool exact = true;
  bool damaged = false;
};

struct StoreLines {
  FileEncoding encoding = FileEncoding::Cp936;
  std::size_t mark = 0;  // bytes of the byte-order mark
  std::vector<StoreLine> lines;
};

StoreLines store_lines(std::string_view bytes);

// A code page 936 text in the file's encoding (no mark); nullopt when it has no
// exact form there (a byte sequence that is no cp936 character, or one that would
// not read back as the same bytes).
std::optional<std::string> encode_for_file(FileEncoding encoding, std::string_view cp936);

}  // namespace tc
