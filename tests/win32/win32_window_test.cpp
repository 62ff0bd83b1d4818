// The calculator on the real Win32 window under Wine, driven by real input
// (SendInput) and read back from the controls: what the scripts cannot reach.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/app.h"
#include "tests/win32/process_window.h"
#include "window/win32/win32_input.h"
#include "window/win32/win32_text.h"
#include "window/win32/win32_window.h"

namespace tc {
namespace {

namespace fs = std::filesystem;
namespace input = win32_input;
using win32::binding_of;

fs::path fresh_directory() {
  static int n = 0;
  const fs::path dir = fs::temp_directory_path() /
                       ("win32-test-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++n));
  fs::create_directories(dir);
  return dir;
}

void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct Win32WindowTest : ::testing::Test {
  fs::path dir = fresh_directory();
  std::unique_ptr<Binding> binding;
  std::unique_ptr<WindowModel> model;
  std::unique_ptr<App> app;

  // Starts the program, with a store file when `store` is not empty (cp936 bytes).
  void start(const std::string& store = "") {
    if (!store.empty()) write_file(dir / "djs_cfg.ini", store);
    binding = make_win32_binding();
    model = std::make_unique<WindowModel>(*binding, system_clock());
    app = std::make_unique<App>(App{*model, dir, std::nullopt});
    start_program(*app);
    input::activate(*binding);
    input::wait(*binding, 150);  // past the change gate's first window
  }
  void TearDown() override {
    if (binding && input::window_open(*binding)) input::request_close(*binding);
    if (model) model->shut_down();
    install_model_report(nullptr);
    app.reset();
    model.reset();
    binding.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  ControlIndex named(const char* name) const { return control_named(name); }
  HWND handle(const char* name) const { return binding_of(*binding).handle(named(name)); }
  // Records every key_down of a control and answers with `result`.
  void record_keys(const char* name, HandlerResult result) {
    auto keys = std::make_shared<std::vector<KeyArgs>>();
    recorded_keys_ = keys;
    model->bind(named(name), Event::KeyDown, [keys, result](const KeyArgs& k) {
      keys->push_back(k);
      return result;
    });
  }
  const std::vector<KeyArgs>& keys() const { return *recorded_keys_; }
  // A key press that leaves the focus where it is.
  void press(WORD vk, bool extended = false) {
    INPUT in[2] = {};
    for (int i = 0; i < 2; ++i) {
      in[i].type = INPUT_KEYBOARD;
      in[i].ki.wVk = vk;
      in[i].ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
      in[i].ki.dwFlags = (i == 1 ? KEYEVENTF_KEYUP : 0) | (extended ? KEYEVENTF_EXTENDEDKEY : 0);
    }
    SendInput(2, in, sizeof(INPUT));
    input::pump(*binding);
  }

 private:
  std::shared_ptr<std::vector<KeyArgs>> recorded_keys_;
};

TEST_F(Win32WindowTest, KeypadKeysArriveAsTheMainKeyboardsCodes) {
  start();
  // 编辑框1 has no key_down handler of its own (编辑框2..8 are forwarded to it).
  record_keys("编辑框1", std::nullopt);
  struct Case {
    const char* name;
    WORD vk;
    bool extended;
    std::int32_t code;
  } cases[] = {
      {"keypad 0", VK_NUMPAD0, false, 48},   {"keypad 5", VK_NUMPAD5, false, 53},
      {"keypad 9", VK_NUMPAD9, false, 57},   {"keypad minus", VK_SUBTRACT, false, 189},
      {"keypad point", VK_DECIMAL, false, 190}, {"keypad slash", VK_DIVIDE, true, 191},
      {"keypad Enter", VK_RETURN, true, 13}, {"main Enter", VK_RETURN, false, 13},
      {"main 5", '5', false, 53},
  };
  SetFocus(handle("编辑框1"));
  for (const Case& c : cases) {
    const std::size_t before = keys().size();
    press(c.vk, c.extended);
    ASSERT_EQ(keys().size(), before + 1) << c.name;
    EXPECT_EQ(keys().back().key, c.code) << c.name;
    EXPECT_EQ(keys().back().modifiers, 0) << c.name;
  }
}

TEST_F(Win32WindowTest, AKeyTheHandlerLetsThroughIsTypedAndOneItRefusesIsNot) {
  start();
  // Only "B" is refused; the keypad 5 goes on to the field as a typed "5".
  model->bind(named("组合框2"), Event::KeyDown, [](const KeyArgs& k) -> HandlerResult {
    if (k.key == 'B') return false;
    return std::nullopt;
  });
  input::type(*binding, named("组合框2"), "a");
  SetFocus(handle("组合框2"));
  if ((GetKeyState(VK_NUMLOCK) & 1) == 0) press(VK_NUMLOCK);  // keypad digits type digits
  press('B');
  press(VK_NUMPAD5);
  press('C');
  EXPECT_EQ(input::shown_text(*binding, named("组合框2")), "a5c");
}

TEST_F(Win32WindowTest, EnterInTheNameBoxReachesItsHandlerWithCode13EvenWithModifiers) {
  start();
  record_keys("组合框2", false);
  input::key(*binding, named("组合框2"), VK_RETURN, 0);
  input::key(*binding, named("组合框2"), VK_RETURN, 0, true);
  input::key(*binding, named("组合框2"), VK_RETURN, MOD_CTRL | MOD_SHIFT, true);
  // The Ctrl and Shift presses reach the handler too; the three Enters come as 13.
  std::vector<KeyArgs> enters;
  for (const KeyArgs& k : keys()) {
    if (k.key == 13) enters.push_back(k);
  }
  ASSERT_EQ(enters.size(), 3u);
  EXPECT_EQ(enters[0].modifiers, 0);
  EXPECT_EQ(enters[1].modifiers, 0);
  EXPECT_EQ(enters[2].modifiers, MOD_CTRL | MOD_SHIFT);
  EXPECT_EQ(keys().size(), 5u);
}

TEST_F(Win32WindowTest, EscapeInTheOpenNameListClosesTheWindow) {
  start();
  ASSERT_TRUE(input::open_list(*binding, named("组合框2")));
  ASSERT_TRUE(win32::combo_dropped(handle("组合框2")));
  press(VK_ESCAPE);
  EXPECT_FALSE(input::window_open(*binding));
}

TEST_F(Win32WindowTest, EscapeWithTheCalendarOpenClosesTheWindow) {
  start();
  const HWND picker = handle("日期框1");
  RECT r;
  GetClientRect(picker, &r);
  // The drop-down button at the picker's right end.
  POINT p{r.right - 8, (r.top + r.bottom) / 2};
  ClientToScreen(picker, &p);
  SetCursorPos(p.x, p.y);
  INPUT click[2] = {};
  click[0].type = click[1].type = INPUT_MOUSE;
  click[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  click[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(2, click, sizeof(INPUT));
  input::pump(*binding);
  ASSERT_NE(win32::picker_calendar(picker), nullptr) << "the calendar did not open";
  press(VK_ESCAPE);
  EXPECT_FALSE(input::window_open(*binding));
}

// 组合框1 with its list open is at most 160 px tall, field included, and shows as
// many of its nine items as fit; its field is 20 px high.
TEST_F(Win32WindowTest, AnOpenListIs160PixelsTallAtMost) {
  start();
  const win32::Win32Binding& w = binding_of(*binding);
  ASSERT_TRUE(input::open_list(*binding, named("组合框1")));
  const HWND combo = handle("组合框1");
  RECT field, list;
  GetWindowRect(combo, &field);
  GetWindowRect(win32::combo_list(combo), &list);
  const int item = static_cast<int>(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0));
  EXPECT_LE(list.bottom - field.top, w.scale(160)) << "item " << item << " list " << list.top << ".." << list.bottom << " field " << field.top << ".." << field.bottom << " minvisible " << SendMessageW(combo, CB_GETMINVISIBLE, 0, 0);
  EXPECT_GT(list.bottom - field.top, w.scale(160) - item - 4);  // no room left for another item
  EXPECT_EQ(field.bottom - field.top, w.scale(20));  // the field as the table draws it
}

TEST_F(Win32WindowTest, EnterInTheOpenNameListChoosesTheItemAndSavesNothing) {
  const std::string store = "[倒计时]\r\n目标时间=2030年10月1日\r\n考试=2031年12月25日8时30分\r\n";
  start(store);
  ASSERT_TRUE(input::open_list(*binding, named("组合框2")));
  press(VK_DOWN);  // from 目标时间 to 考试
  press(VK_RETURN);
  input::pump(*binding);
  EXPECT_EQ(input::shown_text(*binding, named("组合框2")), "考试");
  const PickerFields target = input::shown_picker(*binding, named("日期框3"));
  EXPECT_EQ(target.year, 2031);
  EXPECT_EQ(target.month, 12);
  EXPECT_EQ(target.hour, 8);
  EXPECT_EQ(read_file(dir / "djs_cfg.ini"), store);
  EXPECT_EQ(input::shown_items(*binding, named("组合框2")).size(), 2u);
}

// Every control inside a group box reaches its handler: the box hands on what its
// children report.
TEST_F(Win32WindowTest, ControlsInsideGroupBoxesRaiseTheirEvents) {
  start();
  std::vector<std::pair<ControlIndex, Event>> raised;
  const auto record = [&](const char* name, Event e) {
    const ControlIndex i = named(name);
    model->bind(i, e, [&raised, i, e](const KeyArgs&) -> HandlerResult {
      raised.emplace_back(i, e);
      return std::nullopt;
    });
  };
  struct Case {
    const char* name;
    Event event;
    std::function<void()> act;
  } cases[] = {
      {"按钮1", Event::Clicked, [&] { input::click(*binding, named("按钮1")); }},
      {"按钮3", Event::Clicked, [&] { input::click(*binding, named("按钮3")); }},
      {"选择框5", Event::Clicked, [&] { input::click(*binding, named("选择框5")); }},
      {"选择框9", Event::Clicked, [&] { input::click(*binding, named("选择框9")); }},
      {"编辑框1", Event::TextChanged, [&] { input::type(*binding, named("编辑框1"), "7"); }},
      {"组合框1", Event::ItemSelected, [&] { input::choose(*binding, named("组合框1"), 2); }},
      {"日期框3", Event::ValueChanged, [&] { input::pick(*binding, named("日期框3"), PickerFields{2030, 1, 2, 3, 4, 5}); }},
  };
  for (const Case& c : cases) {
    record(c.name, c.event);
    raised.clear();
    c.act();
    input::pump(*binding);
    ASSERT_FALSE(raised.empty()) << c.name;
    EXPECT_EQ(raised.front().first, named(c.name)) << c.name;
    EXPECT_EQ(raised.front().second, c.event) << c.name;
    input::wait(*binding, 120);  // past the change gate
  }
}

// A picker's change notification that leaves its value as it was (Wine sends some)
// is no change: only a new value raises value_changed.
TEST_F(Win32WindowTest, APickerReportWithTheSameValueRaisesNoChange) {
  start();
  int changes = 0;
  model->bind(named("日期框1"), Event::ValueChanged, [&changes](const KeyArgs&) -> HandlerResult {
    ++changes;
    return std::nullopt;
  });
  const PickerFields a{2021, 8, 19, 13, 5, 7};
  input::pick(*binding, named("日期框1"), a);
  ASSERT_EQ(changes, 1);
  input::wait(*binding, 150);  // past the change gate
  input::pick(*binding, named("日期框1"), a);
  input::wait(*binding, 150);
  EXPECT_EQ(changes, 1);
  input::pick(*binding, named("日期框1"), PickerFields{2021, 8, 19, 13, 5, 8});
  EXPECT_EQ(changes, 2);
}

TEST_F(Win32WindowTest, ClosingWithRefreshesInFlightEndsCleanly) {
  start();
  std::atomic<int> ran{0}, after_close{0};
  const ControlRef days = model->control("标签1");
  for (int w = 0; w < 16; ++w) {
    model->start_worker([&] {
      for (int n = 0;; ++n) {
        const bool done = model->on_window_thread([&] {
          if (!input::window_open(*binding)) ++after_close;
          model->set_caption(days, std::to_string(n));
          ++ran;
        });
        if (!done) return;
      }
    });
  }
  input::wait(*binding, 200);
  ASSERT_GT(ran.load(), 0);
  input::request_close(*binding);
  EXPECT_FALSE(input::window_open(*binding));
  model->shut_down();  // waits the workers out; a deadlock would hang here
  EXPECT_EQ(model->active_workers(), 0);
  EXPECT_EQ(after_close.load(), 0);
}

// A window's client area as the screen shows it: 32-bit pixels, row by row.
std::vector<std::uint32_t> client_pixels(HWND h) {
  RECT r;
  GetClientRect(h, &r);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = r.right;
  bi.bmiHeader.biHeight = -r.bottom;  // top row first
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  const HDC screen = GetDC(h);
  const HDC memory = CreateCompatibleDC(screen);
  const HBITMAP bitmap = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  const HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, r.right, r.bottom, screen, 0, 0, SRCCOPY);
  GdiFlush();
  const auto* first = static_cast<const std::uint32_t*>(bits);
  std::vector<std::uint32_t> pixels(first, first + static_cast<std::size_t>(r.right) * static_cast<std::size_t>(r.bottom));
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(h, screen);
  return pixels;
}

// A colour no control of the window draws, put on one pixel of a window's client
// area and looked for there afterwards: it stays until something paints that pixel.
constexpr COLORREF MARK = RGB(1, 2, 3);
void mark(HWND h, POINT at) {
  const HDC dc = GetDC(h);
  SetPixel(dc, at.x, at.y, MARK);
  ReleaseDC(h, dc);
}
bool marked(HWND h, POINT at) {
  const HDC dc = GetDC(h);
  const COLORREF c = GetPixel(dc, at.x, at.y);
  ReleaseDC(h, dc);
  return c == MARK;
}

// A caption set by the program shows in its label at once, before the loop runs
// again: the same picture as a full repaint of the label gives.
TEST_F(Win32WindowTest, ACaptionShowsInItsLabelAtOnce) {
  start();
  input::pump(*binding);
  const HWND clock = handle("标签2");
  const std::vector<std::uint32_t> before = client_pixels(clock);
  model->set_caption(model->control("标签2"), "12:34:56");
  const std::vector<std::uint32_t> at_once = client_pixels(clock);
  RedrawWindow(clock, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  input::pump(*binding);
  EXPECT_NE(at_once, before);
  EXPECT_EQ(at_once, client_pixels(clock));
}

// Setting a caption paints its label alone: the group box around it, the label
// beside it and the window keep what they show. The same caption again paints
// nothing.
TEST_F(Win32WindowTest, ACaptionRepaintsItsLabelAloneAndOnlyWhenItChanges) {
  start();
  input::pump(*binding);
  const ControlRef clock = model->control("标签2");
  model->set_caption(clock, "01:02:03");
  input::pump(*binding);
  struct Place {
    const char* name;
    HWND window;
    POINT at;
  } untouched[] = {
      // 分组框2 between 标签1 (bottom 75 + 69) and 标签2 (top 148), left of 标签2.
      {"分组框2", handle("分组框2"), POINT{10, 146}},
      {"标签1", handle("标签1"), POINT{2, 2}},
      {"the window", binding_of(*binding).window(), POINT{255, 5}},
  };
  const HWND own = handle("标签2");
  const POINT own_at{1, 1};
  for (const Place& p : untouched) mark(p.window, p.at);
  mark(own, own_at);
  model->set_caption(clock, "01:02:03");
  input::pump(*binding);
  EXPECT_TRUE(marked(own, own_at)) << "the same caption was drawn again";
  model->set_caption(clock, "04:05:06");
  input::pump(*binding);
  EXPECT_FALSE(marked(own, own_at)) << "a new caption was not drawn";
  for (const Place& p : untouched) EXPECT_TRUE(marked(p.window, p.at)) << p.name << " was painted";
}

// An icon's colour pixels, 32 bits each; empty when it has none.
std::vector<std::uint32_t> icon_pixels(HICON icon) {
  ICONINFO info{};
  if (icon == nullptr || !GetIconInfo(icon, &info)) return {};
  std::vector<std::uint32_t> pixels;
  BITMAP bm{};
  if (info.hbmColor != nullptr && GetObjectW(info.hbmColor, sizeof bm, &bm) != 0) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = bm.bmWidth;
    bi.bmiHeader.biHeight = bm.bmHeight;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    pixels.resize(static_cast<std::size_t>(bm.bmWidth) * static_cast<std::size_t>(bm.bmHeight));
    const HDC dc = GetDC(nullptr);
    GetDIBits(dc, info.hbmColor, 0, static_cast<UINT>(bm.bmHeight), pixels.data(), &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
  }
  if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
  if (info.hbmMask != nullptr) DeleteObject(info.hbmMask);
  return pixels;
}

// The message box of a process.
HWND message_box_of(DWORD pid) { return window_of(pid, L"#32770"); }

// The run-time error report: the platform's message box, captioned 错误, with the
// error icon, owned by no window, then exit code -1.
TEST(Win32Report, BoxShowsTheReportAndTheProcessEndsWithMinusOne) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  const fs::path helper = fs::path(self).parent_path() / TC_REPORT_HELPER;
  const fs::path dir = fresh_directory();
  std::wstring command = L"\"" + helper.wstring() + L"\" \"" + dir.wstring() + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  struct Found {
    HWND box;
  } found{message_box_of(pi.dwProcessId)};
  ASSERT_NE(found.box, nullptr) << "no message box";
  wchar_t caption[64] = {};
  GetWindowTextW(found.box, caption, 64);
  EXPECT_EQ(std::wstring(caption), L"错误");
  wchar_t text[512] = {};
  GetDlgItemTextW(found.box, 0xFFFF, text, 512);  // the box's message text
  EXPECT_EQ(std::wstring(text),
            L"运行时出错!\r\n\r\n错误代码：5\r\n\r\n错误信息：数据或数组类型不匹配\r\n\r\n3, 7\r\n");
  EXPECT_EQ(GetWindow(found.box, GW_OWNER), nullptr);
  SendMessageW(GetDlgItem(found.box, IDOK), BM_CLICK, 0, 0);
  ASSERT_EQ(WaitForSingleObject(pi.hProcess, 10000), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  EXPECT_EQ(static_cast<int>(code), -1);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  std::error_code ec;
  fs::remove_all(dir, ec);
}

// The calculator itself (time-calculator.exe) ends with exit code 0 when its
// window is closed: by Esc, and by the close box's command.
TEST(Win32Program, ClosingTheWindowEndsTheProgramWithExitCodeZero) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  const fs::path program = (fs::path(self).parent_path() / TC_PROGRAM).lexically_normal();
  struct Case {
    const char* name;
    std::function<void(HWND)> close;
  } cases[] = {
      {"Esc", [](HWND window) {
         SetForegroundWindow(window);
         Sleep(200);
         INPUT in[2] = {};
         in[0].type = in[1].type = INPUT_KEYBOARD;
         in[0].ki.wVk = in[1].ki.wVk = VK_ESCAPE;
         in[1].ki.dwFlags = KEYEVENTF_KEYUP;
         SendInput(2, in, sizeof(INPUT));
       }},
      {"close box", [](HWND window) { PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0); }},
  };
  for (const Case& c : cases) {
    std::wstring command = L"\"" + program.wstring() + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        << c.name;
    const HWND window = window_of(pi.dwProcessId, L"TimeCalculatorWindow");
    ASSERT_NE(window, nullptr) << c.name << ": no window";
    c.close(window);
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 10000), WAIT_OBJECT_0) << c.name;
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    EXPECT_EQ(code, 0u) << c.name;
    if (code == STILL_ACTIVE) TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
  }
}

// The box carries the platform's error icon (IDI_HAND): one of its controls shows
// the system's icon, the same pixels. Read from a second thread of this process
// while the window thread waits in the box (icons are read where they were made).
TEST_F(Win32WindowTest, ErrorBoxCarriesTheErrorIcon) {
  start();
  std::atomic<bool> shown{false}, found{false};
  std::thread watcher([&] {
    const HWND box = message_box_of(GetCurrentProcessId());
    if (box == nullptr) return;
    found = true;
    struct Icon {
      std::vector<std::uint32_t> want;
      bool shown = false;
    } icon{icon_pixels(LoadIconW(nullptr, MAKEINTRESOURCEW(32513)))};
    EnumChildWindows(
        box,
        [](HWND h, LPARAM p) -> BOOL {
          auto* i = reinterpret_cast<Icon*>(p);
          const auto own = reinterpret_cast<HICON>(SendMessageW(h, STM_GETICON, 0, 0));
          if (own != nullptr && !i->want.empty() && icon_pixels(own) == i->want) i->shown = true;
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&icon));
    shown = icon.shown;
    PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
  });
  binding->show_error_box("错误", "x");
  watcher.join();
  ASSERT_TRUE(found.load()) << "no message box";
  EXPECT_TRUE(shown.load());
}

// The DPI the test expects (TC_EXPECT_DPI, 96 without it).
UINT expected_dpi() {
  const char* v = std::getenv("TC_EXPECT_DPI");
  return v != nullptr ? static_cast<UINT>(std::atoi(v)) : 96;
}

TEST_F(Win32WindowTest, DpiScalesTheClientAreaPlacesAndFonts) {
  start();
  const win32::Win32Binding& w = binding_of(*binding);
  const UINT dpi = expected_dpi();
  ASSERT_EQ(w.dpi(), dpi);
  const auto scaled = [dpi](int px) { return MulDiv(px, static_cast<int>(dpi), 96); };
  RECT client;
  GetClientRect(w.window(), &client);
  EXPECT_EQ(client.right, scaled(WIN32_CLIENT_WIDTH));
  EXPECT_EQ(client.bottom, scaled(WIN32_CLIENT_HEIGHT));
  // 分组框1 at 10, 211, 448 x 110 in the client area; 编辑框5 at 225, 40 inside it.
  const auto rect_in_parent = [](HWND h) {
    RECT r;
    GetWindowRect(h, &r);
    MapWindowPoints(nullptr, GetParent(h), reinterpret_cast<POINT*>(&r), 2);
    return r;
  };
  const RECT group = rect_in_parent(handle("分组框1"));
  EXPECT_EQ(group.left, scaled(10));
  EXPECT_EQ(group.top, scaled(211));
  EXPECT_EQ(group.right - group.left, scaled(448));
  EXPECT_EQ(group.bottom - group.top, scaled(110));
  const RECT edit = rect_in_parent(handle("编辑框5"));
  EXPECT_EQ(edit.left, scaled(225));
  EXPECT_EQ(edit.top, scaled(40));
  // 标签1's font: 91 px characters at 96 DPI.
  LOGFONTW lf{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(handle("标签1"), WM_GETFONT, 0, 0)), sizeof lf, &lf);
  EXPECT_EQ(lf.lfHeight, -scaled(91));
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  // The whole table fits: 分组框1's bottom right lies inside the client area.
  EXPECT_LE(group.right, client.right);
  EXPECT_LE(group.bottom, client.bottom);
}

// No Chinese text shows as empty boxes: every control's font has a glyph for every
// character it shows, in whatever locale the test runs.
TEST_F(Win32WindowTest, EveryControlsFontHasTheGlyphsOfItsText) {
  start();
  const HDC dc = GetDC(binding_of(*binding).window());
  const auto defs = window_definition();
  for (std::size_t i = 1; i < defs.size(); ++i) {
    const HWND h = binding_of(*binding).handle(static_cast<ControlIndex>(i));
    if (h == nullptr) continue;
    std::wstring text = win32::wide(input::shown_text(*binding, static_cast<ControlIndex>(i)));
    for (const Text& item : input::shown_items(*binding, static_cast<ControlIndex>(i))) text += win32::wide(item);
    if (text.empty()) continue;
    const auto font = reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr) << i;
    EXPECT_TRUE(win32::font_has_glyphs(dc, font, text)) << "control " << i;
  }
  ReleaseDC(binding_of(*binding).window(), dc);
}

}  // namespace
}  // namespace tc
