/*
 * Starts another run of this program on a script by forking and exec'ing the file /proc/self/exe
 * links to, then waits on the child's pid, which is all a DriverCopy holds; releasing a copy only
 * frees that record and does not wait for it.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "window/scripted/script_copies.h"

namespace tc {

struct DriverCopy {
  pid_t pid;
};

DriverCopyPtr start_driver_copy(const std::filesystem::path& run_dir, const std::filesystem::path& script) {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return nullptr;
  const std::string exe = self.string();
  const std::string dir = run_dir.string();
  const std::string path = script.string();
  const pid_t pid = ::fork();
  if (pid < 0) return nullptr;
  if (pid == 0) {
    const char* args[] = {exe.c_str(), "--run-dir", dir.c_str(), path.c_str(), nullptr};
    ::execv(exe.c_str(), const_cast<char* const*>(args));
    // Reached only when execv fails; _Exit ends the forked child without running atexit handlers
    // or flushing the stdio buffers it inherited.
    std::_Exit(127);
  }
  return DriverCopyPtr(new DriverCopy{pid});
}

void DriverCopyRelease::operator()(DriverCopy* copy) const { delete copy; }

CopyEnd wait_for_copy(DriverCopy& copy) {
  int status = 0;
  const bool ran = ::waitpid(copy.pid, &status, 0) == copy.pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return CopyEnd{ran, status};
}

}  // namespace tc
