// Where the store lives on Linux and other POSIX systems: the XDG base directory
// rules for the per-user folder, the effective user's write permission for the
// program's folder.
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "store/store_location.h"

namespace tc {
namespace {

// Set, not empty and absolute: the XDG rules ignore a relative value.
const char* absolute_or_null(const char* value) { return value != nullptr && value[0] == '/' ? value : nullptr; }

}  // namespace

bool directory_writable(const std::filesystem::path& directory) {
  // The effective user, as the write itself will be; a read-only mount says no.
  return ::faccessat(AT_FDCWD, directory.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

bool file_writable(const std::filesystem::path& file) {
  return ::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) == 0;
}

std::filesystem::path per_user_store_directory() {
  if (const char* config = absolute_or_null(std::getenv("XDG_CONFIG_HOME"))) {
    return std::filesystem::path(config) / "time-calculator";
  }
  const char* home = absolute_or_null(std::getenv("HOME"));
  if (home == nullptr) {
    const passwd* entry = ::getpwuid(::geteuid());
    if (entry != nullptr) home = absolute_or_null(entry->pw_dir);
  }
  if (home == nullptr) return {};
  return std::filesystem::path(home) / ".config" / "time-calculator";
}

bool make_store_directory(const std::filesystem::path& directory) {
  // Each missing folder on the way is made 0700, as the XDG rules ask of a
  // folder they name; folders that exist keep their modes.
  std::filesystem::path prefix;
  for (const std::filesystem::path& part : directory) {
    prefix /= part;
    if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat st {};
  return ::stat(directory.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace tc
