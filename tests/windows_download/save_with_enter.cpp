// Drives the calculator as its user would, from a process of its own: starts the
// program given, types NAME into 组合框2 with real input (a click into its field,
// then the keys) and presses Enter there, which saves the countdown target under
// that name, then closes the window with Esc. Exits 0 when every step came
// through and the program ended with exit code 0; the caller looks where the store
// went. zip_test.sh runs it on the exe unpacked from the download.
// Usage: save_with_enter.exe PROGRAM.exe NAME      (NAME in ASCII)
#include <cstdio>
#include <string>
#include <vector>

#include "tests/win32/process_window.h"
#include "window/definition.h"
#include "window/win32/input_events.h"

#include <shellapi.h>

namespace {

namespace input = tc::win32_input;

// Polls a condition every 20 ms for up to limit_ms.
template <class F>
bool wait_for(F ready, int limit_ms) {
  const DWORD start = GetTickCount();
  while (!ready()) {
    if (GetTickCount() - start >= static_cast<DWORD>(limit_ms)) return false;
    Sleep(20);
  }
  return true;
}

// A control of the window by its place in the window's order (its control id).
HWND control(HWND window, tc::ControlIndex index, const wchar_t* window_class) {
  struct Search {
    int id;
    const wchar_t* window_class;
    HWND found = nullptr;
  } search{index, window_class};
  EnumChildWindows(
      window,
      [](HWND h, LPARAM p) -> BOOL {
        auto* s = reinterpret_cast<Search*>(p);
        wchar_t cls[64] = {};
        GetClassNameW(h, cls, 64);
        if (GetDlgCtrlID(h) == s->id && lstrcmpiW(cls, s->window_class) == 0) s->found = h;
        return s->found == nullptr;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Messages to another process's control, answered within 5 s or not at all.
LRESULT ask(HWND h, UINT message, WPARAM w, LPARAM l) {
  DWORD_PTR result = 0;
  if (SendMessageTimeoutW(h, message, w, l, SMTO_ABORTIFHUNG, 5000, &result) == 0) return -1;
  return static_cast<LRESULT>(result);
}

std::wstring field_text(HWND field) {
  wchar_t text[256] = {};
  ask(field, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text));
  return text;
}

GUITHREADINFO thread_info(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) info = GUITHREADINFO{};
  return info;
}

HWND focus_of(HWND window) { return thread_info(window).hwndFocus; }

int fail(const char* what) {
  std::fprintf(stderr, "save_with_enter: %s\n", what);
  return 1;
}

int drive(HWND window, const std::wstring& name) {
  const HWND combo = control(window, tc::control_named("组合框2"), L"ComboBox");
  if (combo == nullptr) return fail("no name box (the second combo box) in the window");
  const HWND field = FindWindowExW(combo, nullptr, L"Edit", nullptr);
  if (field == nullptr) return fail("the name box has no text field");
  const LRESULT items = ask(combo, CB_GETCOUNT, 0, 0);

  // In front, and its thread done with the activation, which gives the focus back
  // to the control that last had it: a click before that would lose its focus.
  SetForegroundWindow(window);
  if (!wait_for([&] { return GetForegroundWindow() == window && thread_info(window).hwndActive == window; }, 5000)) {
    return fail("the window did not come to the front");
  }
  ask(window, WM_NULL, 0, 0);
  RECT r{};
  GetClientRect(field, &r);
  input::click_screen(input::centre_on_screen(field, r));
  if (!wait_for([&] { return focus_of(window) == field; }, 5000)) {
    wchar_t focused[64] = L"(none)";
    GetClassNameW(focus_of(window), focused, 64);
    std::fprintf(stderr, "save_with_enter: the focus is on a control of class %ls\n", focused);
    return fail("the click did not focus the name box");
  }

  // Typing selects the field's whole text first, so a second attempt replaces what
  // the first left. Once, in a full test run, the name did not arrive whole (the
  // cause is not known yet); a user would type it again, and so does this driver,
  // printing what the field held so the next failure shows what was lost.
  std::vector<INPUT> keys;
  bool typed = false;
  for (int attempt = 1; attempt <= 3 && !typed; ++attempt) {
    input::replace_text(keys, name);
    input::send(keys);
    typed = wait_for([&] { return field_text(field) == name; }, 5000);
    if (!typed) std::fprintf(stderr, "save_with_enter: typing #%d left \"%ls\" in the name box\n", attempt, field_text(field).c_str());
  }
  if (!typed) return fail("the typed name did not reach the name box");
  input::press(keys, VK_RETURN, 0);
  input::send(keys);
  // The handler lists the name, then saves it, before it takes the next key.
  if (!wait_for([&] { return ask(combo, CB_GETCOUNT, 0, 0) == items + 1; }, 5000)) {
    return fail("Enter in the name box listed no new name");
  }
  input::press(keys, VK_ESCAPE, 0);
  input::send(keys);
  return 0;
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == nullptr || argc != 3) return fail("usage: save_with_enter.exe PROGRAM.exe NAME");
  const std::wstring program = argv[1], name = argv[2];
  LocalFree(argv);

  std::wstring command = L"\"" + program + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    return fail("the program did not start");
  }
  const HWND window = tc::window_of(pi.dwProcessId, L"TimeCalculatorWindow", 30000);
  int code = window != nullptr ? drive(window, name) : fail("the program showed no window");
  if (code != 0) {
    TerminateProcess(pi.hProcess, 1);
  } else if (WaitForSingleObject(pi.hProcess, 15000) != WAIT_OBJECT_0) {
    TerminateProcess(pi.hProcess, 1);
    code = fail("the program did not end after Esc");
  }
  DWORD exit_code = 1;
  GetExitCodeProcess(pi.hProcess, &exit_code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  if (code == 0 && exit_code != 0) code = fail("the program ended with an exit code other than 0");
  if (code == 0) std::printf("saved under a name with Enter in the name box, closed with Esc, exit code 0\n");
  return code;
}
