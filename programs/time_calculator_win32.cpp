// time-calculator.exe: the calculator in a native Win32 window. Takes no command
// line.
#include "app/app.h"
#include "store/store_location.h"
#include "window/win32/win32_binding.h"

// After the program's headers: winuser.h's MOD_SHIFT and MOD_ALT macros would
// otherwise replace the window model's constants of those names.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

int main() {
  const std::filesystem::path directory = tc::run_directory();
  // Nothing depends on the working directory (the store path is absolute); the
  // program's own directory all the same, as on every start of the program.
  // (SetCurrentDirectoryW rather than std::filesystem, whose file operations would
  // bring streams and locales into the program.)
  SetCurrentDirectoryW(directory.c_str());
  // Beside the program, or the per-user folder when the program's folder is not
  // writable (installed under Program Files); decided once, here.
  const std::filesystem::path store_folder = tc::store_directory(directory);
  const std::unique_ptr<tc::Binding> binding = tc::make_win32_binding();
  return tc::run_program(*binding, tc::system_clock(), store_folder);
}
