// The calculator on real Qt widgets (offscreen platform), driven by real Qt input
// events and read back from the widgets. The model runs on a script's time (tick,
// timer, delayed calls, clock), which pass() moves on, so the change gate's
// 100 ms holds however slowly a loaded machine runs the test.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/app.h"
#include "text/time_text.h"
#include "window/cp936.h"
#include "window/qt/qt_binding.h"
#include "window/scripted/script_time_binding.h"
#include "window/scripted/scripted_binding.h"

// Qt keeps process-wide allocations that LeakSanitizer would report at exit; the
// widgets' memory errors are still caught by the AddressSanitizer build.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace tc {
namespace {

namespace fs = std::filesystem;

struct QtWindowTest : ::testing::Test {
  fs::path dir;
  ScriptTime time;
  std::unique_ptr<Binding> binding;  // the Qt window, which QtInput drives
  std::unique_ptr<ScriptTimeBinding> timed;  // the same on the script's time, for the model
  std::unique_ptr<WindowModel> model;
  std::unique_ptr<App> app;

  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "qt-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);  // no display needed
    static int argc = 1;
    static char name[] = "qt_window_tests";
    static char* argv[] = {name, nullptr};
    binding = make_qt_binding(argc, argv);
    timed = std::make_unique<ScriptTimeBinding>(*binding, time);
    model = std::make_unique<WindowModel>(*timed, time);
    app = std::make_unique<App>(App{*model, dir, std::nullopt});
    start_program(*app);
    QtInput::activate(*binding);
    pass(150);  // past the change gate's first window
  }
  void TearDown() override {
    model->shut_down();
    install_model_report(nullptr);
    app.reset();
    model.reset();
    timed.reset();
    binding.reset();
    fs::remove_all(dir);
  }
  // Lets Qt handle what is queued, then moves the script's time on by ms, with the
  // timer ticks and delayed calls due on the way.
  void pass(std::uint32_t ms) {
    const auto settle = [&] {
      QtInput::wait(0);
      if (!model->is_shut_down()) model->wait_workers_idle([] { QtInput::wait(0); });
    };
    settle();
    time.advance(ms, [&] { model->on_periodic(); }, settle);
    settle();
  }
  ControlIndex c(const char* name) const { return control_named(name); }
  std::string shown(const char* name) { return QtInput::shown_text(*binding, c(name)); }
  std::string store_file() const {
    std::ifstream f(dir / "djs_cfg.ini", std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
};

TEST_F(QtWindowTest, IntervalShownAfterClick) {
  QtInput::edit_picker(*binding, c("日期框1"), {2021, 1, 1, 0, 0, 0});
  QtInput::edit_picker(*binding, c("日期框2"), {2021, 1, 2, 12, 30, 5});
  QtInput::click(*binding, c("按钮3"));
  EXPECT_EQ(shown("间隔结果"), "1.52") << cp936_to_utf8(shown("间隔结果"));
  QtInput::choose(*binding, c("组合框1"), 8);
  pass(20);
  EXPECT_EQ(shown("组合框1"), "全显");
  QtInput::click(*binding, c("按钮3"));
  EXPECT_EQ(shown("间隔结果"), "1天 12:30:05") << cp936_to_utf8(shown("间隔结果"));
}

TEST_F(QtWindowTest, TypingAnAmountTicksItsUnitAndMovesTheResult) {
  QtInput::edit_picker(*binding, c("日期框1"), {2021, 1, 30, 0, 0, 0});
  EXPECT_FALSE(QtInput::shown_ticked(*binding, c("选择框5")));
  QtInput::type(*binding, c("编辑框5"), "3");
  EXPECT_TRUE(QtInput::shown_ticked(*binding, c("选择框5")));
  EXPECT_EQ(shown("增减结果"), "2021年2月2日") << cp936_to_utf8(shown("增减结果"));
  QtInput::type(*binding, c("编辑框5"), "0");
  EXPECT_FALSE(QtInput::shown_ticked(*binding, c("选择框5")));
  EXPECT_EQ(shown("增减结果"), "2021年1月30日");
}

TEST_F(QtWindowTest, EnterInTheNameBoxWritesTheStore) {
  QtInput::edit_picker(*binding, c("日期框3"), {2031, 10, 1, 0, 0, 0});
  pass(150);
  QtInput::type(*binding, c("组合框2"), "考试");
  QtInput::key(*binding, c("组合框2"), 0x01000004 /* Qt::Key_Return */, 0);
  pass(50);
  EXPECT_EQ(store_file(), "[倒计时]\r\n目标时间=2031年10月1日\r\n考试=2031年10月1日\r\n") << cp936_to_utf8(store_file());
  EXPECT_EQ(model->items(model->control("组合框2")), (TextList{"目标时间", "考试"}));
  EXPECT_EQ(model->timer_period(), 1000);
  // Keypad Enter counts too; the key never reaches the box (no item of its own).
  QtInput::key(*binding, c("组合框2"), 0x01000005 /* Qt::Key_Enter */, 0x20000000 /* keypad */);
  EXPECT_EQ(model->items(model->control("组合框2")).size(), 3u);
}

// Leaving the name box (Tab, here) with a name in its field that a list item
// holds is no choice: the target stays, no store file appears, the countdown
// stays still.
TEST_F(QtWindowTest, LeavingTheNameBoxChoosesNothing) {
  const PickerFields before = binding->picker(c("日期框3"));
  QtInput::key(*binding, c("组合框2"), 0x01000001 /* Qt::Key_Tab */, 0);
  pass(1500);
  EXPECT_NE(QtInput::focused(*binding), c("组合框2"));
  const PickerFields after = binding->picker(c("日期框3"));
  EXPECT_EQ(after.year, before.year);
  EXPECT_EQ(after.month, before.month);
  EXPECT_EQ(after.day, before.day);
  EXPECT_FALSE(fs::exists(dir / "djs_cfg.ini"));
  EXPECT_EQ(model->timer_period(), 0);
  EXPECT_EQ(shown("标签1"), "0");
}

// A long text, Chinese and ASCII mixed, arrives whole in the field it is typed
// into (the input helpers commit it at once, as an input method does).
TEST_F(QtWindowTest, ALongTypedTextArrivesWhole) {
  std::string text;
  for (int i = 0; i < 4000; ++i) text += "考试ab1";  // 20,000 characters, 28,000 bytes
  QtInput::type(*binding, c("组合框2"), text);
  EXPECT_EQ(shown("组合框2").size(), text.size());
  EXPECT_EQ(shown("组合框2"), text);
}

TEST_F(QtWindowTest, Cp936TextsSurviveTheTripThroughAWidget) {
  // Typed as Qt key events carrying UTF-16 text, read back from the widget as
  // cp936 bytes: one-byte, two-byte and the code page's own euro sign at 0x80.
  struct Case { const char* name; std::string bytes; };
  const Case cases[] = {
      {"ascii letters and digits", "abc 123"},
      {"two-byte hanzi", "考试时间"},
      {"euro sign at 0x80", "\x80"},
      {"full-width punctuation", "（一）：。"},
      {"mixed with euro", "价\x80" "100"},
  };
  for (const Case& k : cases) {
    QtInput::type(*binding, c("组合框2"), k.bytes);
    EXPECT_EQ(shown("组合框2"), k.bytes) << k.name;
  }
}

// What the binding reads back from a field holding characters typed as UTF-16:
// the cp936 form, and whether it holds every character. The same on the
// scripted window.
TEST_F(QtWindowTest, FieldTextTellsWhetherCodePage936HoldsIt) {
  struct Case {
    const char* name;
    std::string utf8;
    Text text;
    bool exact;
  } cases[] = {
      {"hanzi", "\xE8\x80\x83\xE8\xAF\x95", "考试", true},
      {"euro sign, byte 0x80", "\xE2\x82\xAC", "\x80", true},
      {"hangul between letters", "a\xED\x95\x9C" "b", "a?b", false},
      {"a character outside the basic plane", "x\xF0\x9F\x98\x80", "x?", false},
  };
  ScriptedBinding scripted;
  ASSERT_TRUE(scripted.build(*model, {2021, 1, 1, 0, 0, 0}));
  for (const char* control : {"组合框2", "编辑框5"}) {
    for (const Case& k : cases) {
      QtInput::type_utf8(*binding, c(control), k.utf8);
      scripted.type_text(c(control), k.utf8);
      for (Binding* b : {binding.get(), static_cast<Binding*>(&scripted)}) {
        const FieldText field = b->edit_text(c(control));
        EXPECT_EQ(field.text, k.text) << k.name << " in " << cp936_to_utf8(control);
        EXPECT_EQ(field.exact, k.exact) << k.name << " in " << cp936_to_utf8(control);
      }
    }
  }
}

TEST_F(QtWindowTest, EscapeClosesFromTheNameBox) {
  ASSERT_TRUE(QtInput::window_visible(*binding));
  QtInput::key(*binding, c("组合框2"), 0x01000000 /* Qt::Key_Escape */, 0);
  pass(20);
  EXPECT_FALSE(QtInput::window_visible(*binding));
}

// Esc closes the window from anywhere, an open list or calendar included (a
// click on the arrow opens it, Esc goes to it as a real key does).
struct QtEscapeTest : QtWindowTest, ::testing::WithParamInterface<const char*> {};

TEST_P(QtEscapeTest, EscapeWithAListOrCalendarOpenClosesTheWindow) {
  const ControlIndex control = c(GetParam());
  QtInput::drop(*binding, control);
  pass(10);
  ASSERT_TRUE(QtInput::list_open(*binding, control));
  QtInput::key(*binding, control, 0x01000000 /* Qt::Key_Escape */, 0);
  pass(10);
  EXPECT_FALSE(QtInput::window_visible(*binding));
  EXPECT_FALSE(QtInput::list_open(*binding, control));
}

INSTANTIATE_TEST_SUITE_P(Popups, QtEscapeTest, ::testing::Values("组合框2", "组合框1", "日期框1", "日期框3"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                           return std::to_string(param.index);  // names are ASCII for CTest
                         });

TEST_F(QtWindowTest, TabVisitsOnlyTabStopsInOrder) {
  const std::span<const ControlIndex> order = tab_order();
  binding->set_focus(order.front());
  pass(10);
  for (std::size_t i = 1; i <= order.size(); ++i) {
    const ControlIndex at = QtInput::focused(*binding);
    QtInput::key(*binding, at, 0x01000001 /* Qt::Key_Tab */, 0);
    pass(5);
    const ControlIndex now = QtInput::focused(*binding);
    EXPECT_EQ(now, order[i % order.size()]) << "step " << i;
    EXPECT_TRUE(window_definition()[static_cast<std::size_t>(now)].tab_stop);
  }
}

TEST_F(QtWindowTest, ChangeGateDropsASecondChangeWithin100ms) {
  QtInput::edit_picker(*binding, c("日期框1"), {2021, 8, 19, 13, 5, 7});
  pass(20);
  EXPECT_EQ(shown("标签3"), "1选中: 第 34 周; 第 231 天; 共 365 天") << cp936_to_utf8(shown("标签3"));
  QtInput::edit_picker(*binding, c("日期框2"), {2020, 12, 31, 12, 0, 0});
  pass(20);
  EXPECT_EQ(shown("标签3"), "1选中: 第 34 周; 第 231 天; 共 365 天");
  pass(150);
  QtInput::edit_picker(*binding, c("日期框2"), {2020, 12, 30, 12, 0, 0});
  pass(20);
  EXPECT_EQ(shown("标签3"), "2选中: 第 53 周; 第 365 天; 共 366 天") << cp936_to_utf8(shown("标签3"));
}

// Enter in the dropped-down name list confirms the item: it is the list's key,
// not a key of the text field (which would save the field's name as a new item).
TEST_F(QtWindowTest, EnterInTheDroppedListChoosesTheItem) {
  {
    std::ofstream(dir / "djs_cfg.ini", std::ios::binary) << "[倒计时]\r\na=2021年1月1日\r\nb=2022年2月2日\r\n";
  }
  const ControlRef combo = model->control("组合框2");
  model->clear_items(combo);
  model->add_item(combo, "a");
  model->add_item(combo, "b");
  app->store_path = store_path(dir);
  for (const int index : {0, 1, 0}) {
    QtInput::choose(*binding, c("组合框2"), index);
    pass(20);
    EXPECT_EQ(shown("组合框2"), index == 0 ? "a" : "b") << index;
    EXPECT_EQ(binding->picker(c("日期框3")).year, index == 0 ? 2021 : 2022) << index;
  }
  EXPECT_EQ(model->items(combo), (TextList{"a", "b"}));
  EXPECT_EQ(store_file(), "[倒计时]\r\na=2021年1月1日\r\nb=2022年2月2日\r\n");
}

// The list operations on the Qt combo box give what the scripted window gives:
// adding keeps the selection and the field (also the first item of an empty
// list, which Qt would select), selecting shows the item in the field.
TEST_F(QtWindowTest, ListOperationsMatchTheScriptedWindow) {
  ScriptedBinding scripted;
  ASSERT_TRUE(scripted.build(*model, {2021, 1, 1, 0, 0, 0}));
  const ControlIndex combo = c("组合框2");
  struct State {
    std::int32_t selected;
    Text field;
    TextList items;
  };
  const auto state_of = [&](Binding& b) {
    return State{b.selected_index(combo), b.edit_text(combo).text,
                 &b == binding.get() ? QtInput::shown_items(b, combo) : scripted.state(combo).items};
  };
  struct Step {
    const char* name;
    std::function<void(Binding&)> act;
    State want;
  };
  const Step steps[] = {
      {"cleared", [&](Binding& b) { b.clear_combo(combo); }, {-1, "", {}}},
      {"first item of an empty list", [&](Binding& b) { b.add_combo_item(combo, "考试"); }, {-1, "", {"考试"}}},
      {"two more", [&](Binding& b) { b.add_combo_item(combo, ""); b.add_combo_item(combo, "目标时间"); },
       {-1, "", {"考试", "", "目标时间"}}},
      {"selected", [&](Binding& b) { b.select_combo_item(combo, 2); }, {2, "目标时间", {"考试", "", "目标时间"}}},
      {"added after a selection", [&](Binding& b) { b.add_combo_item(combo, "a"); },
       {2, "目标时间", {"考试", "", "目标时间", "a"}}},
      {"empty item selected", [&](Binding& b) { b.select_combo_item(combo, 1); }, {1, "", {"考试", "", "目标时间", "a"}}},
  };
  for (const Step& step : steps) {
    for (Binding* b : {static_cast<Binding*>(&scripted), binding.get()}) {
      step.act(*b);
      const State got = state_of(*b);
      const char* which = b == &scripted ? "scripted" : "qt";
      EXPECT_EQ(got.selected, step.want.selected) << step.name << ", " << which;
      EXPECT_EQ(got.field, step.want.field) << step.name << ", " << which;
      EXPECT_EQ(got.items, step.want.items) << step.name << ", " << which;
    }
  }
}

// A click on a field of a picker selects that field and typed digits replace it,
// as in a native date-time picker: in 日期框3 too, which Tab does not visit. The
// result passes the change gate like any change of the user's, the last of the
// burst saved once it is quiet.
TEST_F(QtWindowTest, ClickingAPickerFieldAndTypingReplacesIt) {
  QtInput::edit_picker(*binding, c("日期框3"), {2030, 10, 1, 0, 0, 0});
  pass(500);
  QtInput::click_picker_field(*binding, c("日期框3"), 0);  // the year
  pass(10);
  for (const int digit : {'2', '0', '3', '1'}) QtInput::press_virtual_key(*binding, c("日期框3"), digit, 0);
  QtInput::click_picker_field(*binding, c("日期框3"), 4);  // the minute
  pass(10);
  for (const int digit : {'4', '5'}) QtInput::press_virtual_key(*binding, c("日期框3"), digit, 0);
  pass(150);
  const PickerFields p = binding->picker(c("日期框3"));
  EXPECT_EQ((std::array{p.year, p.month, p.day, p.hour, p.minute, p.second}), (std::array{2031, 10, 1, 0, 45, 0}));
  EXPECT_EQ(store_file(), "[倒计时]\r\n目标时间=2031年10月1日0时45分\r\n") << cp936_to_utf8(store_file());
}

// The pickers hold only times every calculator can take, 0100-01-01 00:00:00 to
// 9999-12-31 00:00:00, whatever the user steps or types: what the picker shows is
// what the calculators use.
TEST_F(QtWindowTest, PickersHoldOnlyValidTimes) {
  const auto shown_fields = [&](const char* picker) {
    const PickerFields p = binding->picker(c(picker));
    return std::array{p.year, p.month, p.day, p.hour, p.minute, p.second};
  };
  QtInput::edit_picker(*binding, c("日期框1"), {9999, 12, 31, 0, 0, 0});
  QtInput::click_picker_field(*binding, c("日期框1"), 3);  // the hour
  pass(10);
  QtInput::press_virtual_key(*binding, c("日期框1"), KEY_UP, 0);
  for (const int digit : {'1', '2'}) QtInput::press_virtual_key(*binding, c("日期框1"), digit, 0);
  pass(150);
  EXPECT_EQ(shown_fields("日期框1"), (std::array{9999, 12, 31, 0, 0, 0}));
  QtInput::type(*binding, c("编辑框6"), "-1");
  EXPECT_EQ(shown("增减结果"), "9999年12月30日23时") << cp936_to_utf8(shown("增减结果"));
  QtInput::edit_picker(*binding, c("日期框2"), {100, 1, 1, 0, 0, 0});
  QtInput::click_picker_field(*binding, c("日期框2"), 5);  // the second
  pass(10);
  QtInput::press_virtual_key(*binding, c("日期框2"), KEY_DOWN, 0);
  pass(150);
  EXPECT_EQ(shown_fields("日期框2"), (std::array{100, 1, 1, 0, 0, 0}));
}

// The calendar that drops down from a picker speaks Chinese and starts its weeks
// on Sunday, as the window's week lines count them, whatever the locale (the
// tests run in a non-Chinese one).
TEST_F(QtWindowTest, TheCalendarIsChineseAndStartsOnSunday) {
  QtInput::edit_picker(*binding, c("日期框1"), {2021, 8, 19, 13, 5, 7});
  QtInput::drop(*binding, c("日期框1"));
  pass(10);
  ASSERT_TRUE(QtInput::list_open(*binding, c("日期框1")));
  EXPECT_EQ(QtInput::shown_calendar(*binding, c("日期框1")),
            (TextList{"八月", "周日", "周一", "周二", "周三", "周四", "周五", "周六"}));
}

// Every item of both combo boxes reads whole, in the box's field and in its open
// list.
struct QtComboItemsTest : QtWindowTest, ::testing::WithParamInterface<const char*> {};

TEST_P(QtComboItemsTest, EveryItemReadsWhole) {
  const ControlIndex box = c(GetParam());
  EXPECT_EQ(QtInput::items_cut_in_field(*binding, box), TextList{});
  QtInput::drop(*binding, box);
  pass(10);
  ASSERT_TRUE(QtInput::list_open(*binding, box));
  EXPECT_EQ(QtInput::items_cut_in_list(*binding, box), TextList{});
}

INSTANTIATE_TEST_SUITE_P(Boxes, QtComboItemsTest, ::testing::Values("组合框1", "组合框2"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                           return std::to_string(param.index);  // names are ASCII for CTest
                         });

// The units' check boxes show their captions whole beside the box.
TEST_F(QtWindowTest, CheckBoxCaptionsReadWhole) { EXPECT_EQ(QtInput::captions_cut(*binding), TextList{}); }

// 标签1, the days of the countdown, is bold, in a Song (serif) face: the window's
// dependencies install one with a bold weight.
TEST_F(QtWindowTest, TheDaysAreBoldInASongFace) {
  const double ink = QtInput::ink_over_normal_weight(*binding, c("标签1"));
  const std::string family = QtInput::font_family(*binding, c("标签1"));
  RecordProperty("ink_over_normal_weight", std::to_string(ink));
  RecordProperty("face", family);
  EXPECT_GT(ink, 1.15);
  const bool song = family.find("Serif") != std::string::npos || family.find("Song") != std::string::npos ||
                    family.find("Ming") != std::string::npos;
  EXPECT_TRUE(song) << family;
}

// The Qt window's own time, which the program runs on: its timer raises periodic
// at its period until stopped, and a delayed call runs no sooner than its delay on
// the window's tick, after a shorter one posted later. Only lower bounds are
// checked; the waits are long enough for a loaded machine.
TEST(QtBindingTime, TimerTicksUntilStoppedAndDelayedCallsWaitTheirTurn) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "qt_window_tests";
  static char* argv[] = {name, nullptr};
  std::unique_ptr<Binding> binding = make_qt_binding(argc, argv);
  WindowModel model(*binding, system_clock());
  model.build();
  int ticks = 0;
  model.bind(control_named("时钟1"), Event::Periodic, [&](const KeyArgs&) -> HandlerResult {
    ++ticks;
    return std::nullopt;
  });
  const std::uint32_t started = binding->tick_ms();
  model.set_timer_period(40);
  EXPECT_EQ(QtInput::timer_period(*binding), 40);
  ASSERT_TRUE(QtInput::wait_until([&] { return ticks >= 3; }, 5000));
  EXPECT_GE(static_cast<std::uint32_t>(binding->tick_ms() - started), 3u * 40u);
  model.set_timer_period(0);
  EXPECT_EQ(QtInput::timer_period(*binding), 0);
  const int stopped_at = ticks;
  QtInput::wait(200);
  EXPECT_EQ(ticks, stopped_at);

  std::vector<std::pair<int, std::uint32_t>> ran;  // which call, after how many ms
  const std::uint32_t posted = binding->tick_ms();
  binding->post_after(60, [&] { ran.emplace_back(60, binding->tick_ms() - posted); });
  binding->post_after(20, [&] { ran.emplace_back(20, binding->tick_ms() - posted); });
  ASSERT_TRUE(QtInput::wait_until([&] { return ran.size() == 2; }, 5000));
  EXPECT_EQ(ran[0].first, 20);
  EXPECT_EQ(ran[1].first, 60);
  EXPECT_GE(ran[0].second, 20u);
  EXPECT_GE(ran[1].second, 60u);
  model.shut_down();
}

// The whole program as main() runs it: Esc pressed in the editable name box, once
// the loop runs, ends run_program with exit code 0.
TEST(QtProgram, EscapeEndsTheProgramWithExitCodeZero) {
  namespace fs = std::filesystem;
  std::string tmpl = (fs::temp_directory_path() / "qt-run-XXXXXX").string();
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "qt_window_tests";
  static char* argv[] = {name, nullptr};
  std::unique_ptr<Binding> binding = make_qt_binding(argc, argv);
  bool pressed = false;
  binding->post([&] {
    QtInput::activate(*binding);
    QtInput::key(*binding, control_named("组合框2"), 0x01000000 /* Qt::Key_Escape */, 0);
    pressed = true;
  });
  EXPECT_EQ(run_program(*binding, system_clock(), tmpl), 0);
  EXPECT_TRUE(pressed);
  install_model_report(nullptr);
  fs::remove_all(tmpl);
}

}  // namespace
}  // namespace tc
