// Windows has no mkdtemp: a name from the process id, the tick count and a counter,
// created with CreateDirectoryW, which fails when the name exists (then the next).
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>

#include "window/scripted/temp_dir.h"

namespace tc {

std::optional<std::filesystem::path> make_temp_directory() {
  std::error_code ec;
  const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) return std::nullopt;
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const std::wstring name = L"time-calculator-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(GetTickCount()) + L"-" + std::to_wstring(attempt);
    const std::filesystem::path dir = base / name;
    if (CreateDirectoryW(dir.c_str(), nullptr)) return dir;
    if (GetLastError() != ERROR_ALREADY_EXISTS) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace tc
