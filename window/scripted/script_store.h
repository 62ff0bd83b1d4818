// The store file as the scripts set it up and check it: its bytes in code page 936
// or in an editor's encoding with a byte-order mark, its mode bits, a symbolic link
// in its place, and its lines. Part of the script runner (script_runner.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "text/text.h"

namespace tc::script {

struct ScriptError {
  std::string message;
};

// A script word's text is UTF-8; a byte written \xHH is kept as RAW_BYTE_MARK
// followed by the byte.
inline constexpr char RAW_BYTE_MARK = '\x01';

// The word in code page 936: UTF-8 runs converted, raw bytes as they are.
Text to_cp936(const std::string& word);
// The word as UTF-8 text; a raw byte below 0x80 is that character, a higher one
// is refused (a script error).
std::string to_utf8(const std::string& word);

// How a store file is encoded: "" (code page 936, no mark), "utf8bom", "utf16le",
// "utf16be" (each with its byte-order mark).
bool is_file_encoding(std::string_view name);
// The file bytes of a script word in that encoding.
std::string encode_file(const std::string& word, std::string_view encoding);
// The file shown for a script line: its text decoded from that encoding and quoted
// with the script's escapes, or "(no file)", or "(not ENCODING)" with its bytes.
std::string describe_file(const std::optional<std::string>& bytes, std::string_view encoding);
// The same form for a script word, to compare with describe_file.
std::string describe_word(const std::string& word, std::string_view encoding);

// The whole file, or nullopt when it cannot be read.
std::optional<std::string> read_file(const std::filesystem::path& path);
// Appends count lines to the file, "{i}" in the word replaced by 1..count, each
// line ended by CR LF.
void append_lines(const std::filesystem::path& path, const std::string& word, std::int64_t count);
// Replaces "{i}" in a word by the number.
std::string with_number(std::string word, std::int64_t number);

// The mode bits (07777) of the file a path names, following links; "(no file)".
std::string mode_text(const std::filesystem::path& path);
void set_mode(const std::filesystem::path& path, const std::string& octal);
// Moves the store (if present) to target (relative to the store's directory,
// folders made as needed) and puts a symbolic link to it in its place.
void make_link(const std::filesystem::path& store, const std::string& target);
// What the link in a path points to, or "(no link)".
std::string link_text(const std::filesystem::path& path);

// How many times a whole line (without its line end) occurs in the file, lines
// ended by CR LF; and the count of lines, or -1 when any line lacks its CR LF.
std::int64_t count_line(const std::string& bytes, const std::string& line);
std::int64_t count_crlf_lines(const std::string& bytes);

// The script's quoted form of a text: \\ \" \r \n \t escaped.
std::string escaped(std::string_view bytes);

}  // namespace tc::script
