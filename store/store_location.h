// Where the store file lives, decided once at start-up. The program's own folder
// holds it (the portable form) when the folder is writable or a store file there
// is writable by this process; otherwise, as for an installed program whose folder its users may
// not write (/usr/bin, C:\Program Files\...), a per-user folder of the program's
// own holds it: $XDG_CONFIG_HOME/time-calculator (default ~/.config/time-calculator)
// on Linux, %APPDATA%\时间计算器 on Windows. That folder is made on the first save.
// Nothing here throws.
#pragma once

#include <filesystem>

namespace tc {

// The rule itself. store_beside is a store in the program's folder that this
// process may write: one it may not (left in /usr/bin by the administrator, say)
// would take every save and lose it. An empty per_user_directory (none could be
// found) keeps the program's folder, where writes then fail as they would
// without this rule.
std::filesystem::path choose_store_directory(const std::filesystem::path& program_directory, bool store_beside,
                                             bool program_directory_writable,
                                             const std::filesystem::path& per_user_directory);

// The rule applied to the program's folder with this platform's answers.
std::filesystem::path store_directory(const std::filesystem::path& program_directory);

// Platform parts (store_location_posix.cpp, store_location_win32.cpp).

// This process may create files in the folder.
bool directory_writable(const std::filesystem::path& directory);
// This process may write the existing file (its contents, not only its folder).
bool file_writable(const std::filesystem::path& file);
// The per-user folder of the program; empty when the platform names none.
std::filesystem::path per_user_store_directory();
// Makes the folder and any missing parent (on POSIX with mode 0700, readable by
// its owner only). True when the folder exists afterwards.
bool make_store_directory(const std::filesystem::path& directory);

}  // namespace tc
