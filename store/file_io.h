// The file operations the store needs, per platform: file_io_posix.cpp and
// rewrite_posix.cpp, file_io_win32.cpp and rewrite_win32.cpp (on wide paths).
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tc {

// The file called name in directory, joined with the platform's separator (on
// Windows a backslash, so that a drive root "C:" gives "C:\\name").
std::filesystem::path file_in_directory(const std::filesystem::path& directory, const char* name);
// The path in code page 936, the form the rest of the program shows; a character
// that has no cp936 form becomes "?". File operations keep using the path itself.
std::string path_text(const std::filesystem::path& path);

// An entry of exactly that name exists (a directory counts).
bool file_entry_exists(const std::filesystem::path& path);
// The whole regular file in one read; nullopt when it cannot be opened or read or
// is not a regular file. A file shorter than it claimed gives the bytes that came.
std::optional<std::string> read_whole_file(const std::filesystem::path& path);

// What a rewrite makes of the file's bytes (empty for a file that does not exist
// yet): the new bytes, or nullopt to leave the file as it is.
using FileEdit = std::function<std::optional<std::string>(const std::string& old_bytes)>;

// Rewrites the file at path with what edit makes of it, in one step that a crash,
// a kill or another writer never tears:
// - A symbolic link is followed to the file it names (a dangling one to the file
//   it would name): that file is replaced, in its own folder, and the link stays.
// - A file that no one may write (no write permission bit; on Windows the
//   read-only attribute), that this process may not write, or that is no regular
//   file, is left as it is.
// - Writers take turns through a lock file beside the file (its name + ".lock"),
//   each waiting at most wait_ms for its turn; the lock is held for this one
//   rewrite only.
// - Holding the lock: temporary files that killed writers left are removed; the
//   file is read; the edit's bytes go to a temporary file of this write's own,
//   made exclusively beside the file, flushed to disk, given the old file's mode
//   bits and owner (where the process may set them), and renamed over the file.
// False, with the file as it was, when any step fails or the edit refuses.
bool rewrite_file(const std::filesystem::path& path, const FileEdit& edit, int wait_ms);

// Whether a name in the file's folder is one of its temporary files: "." + the
// file's name + "." + any text + ".tmp", or the older fixed "." + name + ".tmp".
// Char is char for POSIX names, wchar_t for Windows ones.
template <class Char>
bool is_temporary_of(std::basic_string_view<Char> entry, std::basic_string_view<Char> file_name) {
  const auto ascii = [](std::basic_string_view<Char> s, std::string_view a) {
    if (s.size() != a.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (s[i] != static_cast<Char>(a[i])) return false;
    }
    return true;
  };
  const std::size_t n = file_name.size();
  if (entry.size() < n + 5 || !ascii(entry.substr(0, 1), ".") || entry.substr(1, n) != file_name) return false;
  if (!ascii(entry.substr(entry.size() - 4), ".tmp")) return false;
  return entry.size() == n + 5 || ascii(entry.substr(n + 1, 1), ".");
}

}  // namespace tc
