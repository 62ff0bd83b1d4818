// Keeps a Wine session's desktop up while the benchmark starts programs one after
// another: a process of the prefix whose one thread sits on the desktop, with no
// window of its own. Without it the desktop process ends about a second after the
// last program, and the next program to start finds it up or not depending on the
// gap before its start; with it, every start of either program finds the same
// server and desktop.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

int main() {
  GetDesktopWindow();  // puts this thread on the desktop, which starts it if it is not up
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  return 0;
}
