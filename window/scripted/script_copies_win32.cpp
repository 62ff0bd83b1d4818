/*
 * Starts another run of this program on a script through CreateProcessW, with a command line of
 * its own module path, --run-dir, the run directory and the script, each quoted; a DriverCopy owns
 * the process and thread handles and closes both when deleted, and waiting blocks on the process
 * handle before reading its exit code.
 */
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>

#include "window/scripted/script_copies.h"

namespace tc {

struct DriverCopy {
  PROCESS_INFORMATION process;
  ~DriverCopy() {
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
};

namespace {

// One argument of a command line, quoted as the C runtime parses it back.
std::wstring quoted(const std::wstring& arg) {
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled and one more escapes the quote, so a\"b becomes
    // a\\\"b; backslashes elsewhere stay as written.
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');
  return out + L"\"";
}

}  // namespace

DriverCopyPtr start_driver_copy(const std::filesystem::path& run_dir, const std::filesystem::path& script) {
  wchar_t self[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return nullptr;
  std::wstring command = quoted(self) + L" --run-dir " + quoted(run_dir.wstring()) + L" " + quoted(script.wstring());
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) return nullptr;
  return DriverCopyPtr(new DriverCopy{pi});
}

void DriverCopyRelease::operator()(DriverCopy* copy) const { delete copy; }

CopyEnd wait_for_copy(DriverCopy& copy) {
  WaitForSingleObject(copy.process.hProcess, INFINITE);
  DWORD code = 1;
  GetExitCodeProcess(copy.process.hProcess, &code);
  return CopyEnd{code == 0, static_cast<int>(code)};
}

}  // namespace tc
