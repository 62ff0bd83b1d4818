// Another copy of the running script driver on a script of its own, with the
// same run directory, running at the same time (the script command spawn).
// Platform parts: script_copies_posix.cpp (fork and exec), script_copies_win32.cpp
// (CreateProcessW).
#pragma once

#include <filesystem>
#include <memory>

namespace tc {

struct DriverCopy;  // a running copy
struct DriverCopyRelease {
  void operator()(DriverCopy* copy) const;  // the platform's handles (the copy runs on)
};
using DriverCopyPtr = std::unique_ptr<DriverCopy, DriverCopyRelease>;

struct CopyEnd {
  bool ran_to_end = false;  // exited with 0: the copy's script ran to its end
  int status = 0;           // the platform's exit status, for the report
};

// Starts this driver's own program on the script; null when it cannot.
DriverCopyPtr start_driver_copy(const std::filesystem::path& run_dir, const std::filesystem::path& script);
// Waits until the copy has ended.
CopyEnd wait_for_copy(DriverCopy& copy);

}  // namespace tc
