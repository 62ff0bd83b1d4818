// The store file's mode bits, for the scripts (POSIX permission bits).
#include <sys/stat.h>

#include <cstdio>

#include "window/scripted/script_store.h"

namespace tc::script {

std::string mode_text(const std::filesystem::path& path) {
  struct stat st {};
  // stat follows links, so a link reports its target's mode and a dangling link reports "(no
  // file)".
  if (::stat(path.c_str(), &st) != 0) return "(no file)";
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04o", static_cast<unsigned>(st.st_mode & 07777));
  return buf;
}

void set_mode(const std::filesystem::path& path, const std::string& octal) {
  // At most four octal digits, so the value never exceeds 07777.
  if (octal.empty() || octal.size() > 4 || octal.find_first_not_of("01234567") != std::string::npos) {
    throw ScriptError{"not an octal mode: " + octal};
  }
  if (::chmod(path.c_str(), static_cast<mode_t>(std::stoul(octal, nullptr, 8))) != 0) {
    throw ScriptError{"cannot change the store file's mode"};
  }
}

}  // namespace tc::script
