// Key press to repaint, seen from outside the program: starts it, watches its
// top-level window from the moment the X server creates it (XDamage, raw
// rectangles), waits for the window's first paint to settle, gives the window the X
// input focus, clicks into an edit box with the XTest extension, then presses keys
// there and times each press until the target rectangle shows something new.
//   key_latency [--samples FILE] PRESSES CLICK_X CLICK_Y TARGET_X TARGET_Y TARGET_W TARGET_H PROGRAM [ARGS...]
// Coordinates are relative to the top-level X window (with a frame Wine draws
// itself, the frame is part of it). Each round presses BackSpace (the box
// empties), waits for the target's repaint, then presses a digit (1..9 in turn, so
// the result differs from the last one) and waits again; the digit presses are the
// ones reported. A press is timed from the fake key event to the arrival of the
// first damage rectangle touching the target after which the target's pixels
// (XGetImage) differ from what they were before the press: drawing that leaves the
// target as it was, or a late rectangle of an earlier press, does not end a press.
// A key is released after its repaint arrived, and the next press waits until
// the window has drawn nothing for 15 ms.
// Output: one line "presses=… digit_p50_ms=… digit_p95_ms=… digit_max_ms=…
// backspace_p50_ms=… backspace_p95_ms=… missed=… unchanged=…"; a press with no
// change of the target within a second counts as missed and is left out of the
// figures; "unchanged" counts the damage rectangles on the target that left its
// pixels as they were. Percentiles are nearest-rank. With --samples, every digit
// press's milliseconds, one a line (a missed press as -1).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

double now_ms() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Box {
  int x, y, w, h;
  bool touched_by(const XRectangle& r) const {
    return r.x < x + w && x < r.x + r.width && r.y < y + h && y < r.y + r.height;
  }
};

// Waits up to timeout_ms for an event; false on timeout.
bool next_event(Display* d, XEvent& e, double timeout_ms) {
  const double until = now_ms() + timeout_ms;
  while (XPending(d) == 0) {
    const double left = until - now_ms();
    if (left <= 0) return false;
    pollfd p{ConnectionNumber(d), POLLIN, 0};
    poll(&p, 1, static_cast<int>(left) + 1);
  }
  XNextEvent(d, &e);
  return true;
}

// Reads events until none has come for quiet_ms (at most limit_ms).
void drain(Display* d, double quiet_ms, double limit_ms) {
  const double limit = now_ms() + limit_ms;
  XEvent e;
  while (now_ms() < limit && next_event(d, e, quiet_ms)) {
  }
}

int damage_event = 0;

// The target's pixels as the X server holds them now.
std::vector<char> pixels(Display* d, Window w, const Box& b) {
  XImage* image = XGetImage(d, w, b.x, b.y, static_cast<unsigned>(b.w), static_cast<unsigned>(b.h), AllPlanes,
                            ZPixmap);
  if (image == nullptr) return {};
  std::vector<char> out(image->data, image->data + static_cast<std::size_t>(image->bytes_per_line) *
                                                       static_cast<std::size_t>(image->height));
  XDestroyImage(image);
  return out;
}

int unchanged = 0;

// Presses a key, waits until the target shows something new, releases it.
// Milliseconds from the press to the damage rectangle after which the target had
// changed, or -1.
double press(Display* d, Window w, KeyCode key, const Box& target) {
  drain(d, 0, 0);
  const std::vector<char> before = pixels(d, w, target);
  XTestFakeKeyEvent(d, key, True, CurrentTime);
  XFlush(d);
  const double start = now_ms();
  double took = -1;
  XEvent e;
  while (took < 0) {
    const double left = 1000 - (now_ms() - start);
    if (left <= 0 || !next_event(d, e, left)) break;
    if (e.type != damage_event + XDamageNotify) continue;
    const auto& n = reinterpret_cast<const XDamageNotifyEvent&>(e);
    if (n.drawable != w || !target.touched_by(n.area)) continue;
    const double at = now_ms() - start;
    if (pixels(d, w, target) != before) {
      took = at;
    } else {
      ++unchanged;
    }
  }
  XTestFakeKeyEvent(d, key, False, CurrentTime);
  XFlush(d);
  drain(d, 15, 500);  // the rest of this press's drawing
  return took;
}

// An X error (a target outside the window, a window gone) leaves that read
// empty instead of ending the tool.
int ignore_error(Display*, XErrorEvent*) { return 0; }

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  const auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(v.size())));
  return v[std::min(std::max<std::size_t>(rank, 1), v.size()) - 1];
}

}  // namespace

int main(int argc, char** argv) {
  const char* samples_file = nullptr;
  if (argc > 2 && std::strcmp(argv[1], "--samples") == 0) {
    samples_file = argv[2];
    argc -= 2;
    argv += 2;
  }
  if (argc < 9) {
    std::fprintf(stderr, "usage: key_latency [--samples FILE] PRESSES CLICK_X CLICK_Y TARGET_X TARGET_Y TARGET_W "
                         "TARGET_H PROGRAM [ARGS...]\n");
    return 2;
  }
  const int presses = std::atoi(argv[1]);
  const int click_x = std::atoi(argv[2]);
  const int click_y = std::atoi(argv[3]);
  const Box target{std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]), std::atoi(argv[7])};
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "no X display\n");
    return 2;
  }
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display, &event_base, &error_base, &major, &minor) ||
      !XDamageQueryExtension(display, &damage_event, &error_base)) {
    std::fprintf(stderr, "the X server lacks XTest or XDamage\n");
    return 2;
  }
  XSetErrorHandler(&ignore_error);
  const Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, False);
  const pid_t pid = fork();
  if (pid == 0) {
    execv(argv[8], argv + 8);
    _exit(127);
  }
  // Every top-level window is watched from its creation, so no drawing before the
  // tool saw the map is lost; the program's is the first one mapped.
  Window window = 0;
  while (window == 0) {
    XEvent e;
    XNextEvent(display, &e);
    if (e.type == CreateNotify && e.xcreatewindow.parent == root) {
      XDamageCreate(display, e.xcreatewindow.window, XDamageReportRawRectangles);
    } else if (e.type == MapNotify && e.xmap.event == root) {
      window = e.xmap.window;
    }
  }
  drain(display, 300, 5000);  // the first paint done
  XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
  int x = 0, y = 0;
  Window child = 0;
  XTranslateCoordinates(display, window, root, click_x, click_y, &x, &y, &child);
  XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime);
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  XTestFakeButtonEvent(display, 1, False, CurrentTime);
  XSync(display, False);
  drain(display, 100, 1000);
  XTestFakeKeyEvent(display, XKeysymToKeycode(display, XK_End), True, CurrentTime);  // caret after the text
  XTestFakeKeyEvent(display, XKeysymToKeycode(display, XK_End), False, CurrentTime);
  XSync(display, False);
  drain(display, 100, 1000);
  std::vector<double> digit, backspace, all_digits;
  int missed = 0;
  for (int i = 0; i < presses; ++i) {
    const double b = press(display, window, XKeysymToKeycode(display, XK_BackSpace), target);
    const double t = press(display, window, XKeysymToKeycode(display, static_cast<KeySym>(XK_1 + i % 9)), target);
    if (b >= 0) backspace.push_back(b);
    all_digits.push_back(t);
    if (t >= 0) digit.push_back(t);
    else ++missed;
  }
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  if (samples_file != nullptr) {
    if (FILE* f = std::fopen(samples_file, "w")) {
      for (double t : all_digits) std::fprintf(f, "%.3f\n", t);
      std::fclose(f);
    }
  }
  std::printf("presses=%d digit_p50_ms=%.2f digit_p95_ms=%.2f digit_max_ms=%.2f backspace_p50_ms=%.2f "
              "backspace_p95_ms=%.2f missed=%d unchanged=%d\n",
              presses, percentile(digit, 0.5), percentile(digit, 0.95), percentile(digit, 1.0),
              percentile(backspace, 0.5), percentile(backspace, 0.95), missed, unchanged);
  return missed == presses ? 1 : 0;
}
