// time-calculator-script-win32.exe: runs the same scripts as time-calculator-script
// on the real Win32 window (under Wine on a virtual display in the tests). Every
// user action is real input: SendInput mouse clicks at the control's place on the
// screen, key presses, typed characters, list choices clicked in the opened list.
// A picker takes its value and reports it with its own change notification, as
// after the user's edit (typing a whole date field by field would report one change
// per field, which the change gate then drops). Every show/expect reads the
// controls back (window text, check state, list, picker value, timer, focus).
// Usage: time-calculator-script-win32 [--run-dir DIR] SCRIPT
//
// Real time passes here: the clock is the script's time plus the real time since
// (real_time_clock.h), counted from the timer's start when the countdown runs from
// start-up, its whole seconds aligned to each tick seen (a tick message may come
// late when the window is busy). "wait" keeps the script's own timeline: it waits
// until the real time since the clock's base reaches the sum of the waits, so the
// time the actions and checks took counts against the wait. A wait that would end
// within 150 ms before a tick waits for that tick too, and "clock" while the timer
// runs first lets the next tick pass, so that the new time counts from a tick, as it
// does on the scripted window.
// The change gate alone runs in the script's time: its millisecond tick moves only
// by "wait", as on the scripted window, so the 100 ms edge does not depend on how
// long the real input took on a loaded machine.
#include <atomic>
#include <cstdio>
#include <memory>

#include "app/app.h"
#include "programs/real_time_clock.h"
#include "window/scripted/script_runner.h"
#include "window/win32/win32_binding.h"
#include "window/win32/win32_input.h"

namespace tc {
namespace {

namespace input = win32_input;

constexpr int TICK_MARGIN_MS = 150;
constexpr int TICK_TIMEOUT_MS = 3000;

class Win32ScriptWindow final : public ScriptWindow {
 public:
  Win32ScriptWindow() : binding_(make_win32_binding()) {
    clock_.set(to_whole_seconds(current_time()));
    input::use_tick_source(*binding_, [this] { return gate_ms_.load(); });
  }
  ~Win32ScriptWindow() override {
    if (model_) model_->shut_down();
    install_model_report(nullptr);
    app_.reset();
    model_.reset();
    binding_.reset();
  }

  void set_clock(std::int64_t whole_seconds) override {
    if (running() && input::timer_period(*binding_) > 0) {
      input::wait_for_tick(*binding_, TICK_TIMEOUT_MS);
      settle();
      clock_.set(whole_seconds);
      clock_.rebase(input::ms_since_tick(*binding_));
    } else {
      clock_.set(whole_seconds);
    }
    waited_ms_ = 0;
  }
  void start(const std::filesystem::path& run_directory) override {
    model_ = std::make_unique<WindowModel>(*binding_, clock_);
    app_ = std::make_unique<App>(App{*model_, run_directory, std::nullopt});
    start_program(*app_);
    input::activate(*binding_);
    const int remaining = input::timer_remaining(*binding_);
    clock_.rebase(remaining >= 0 ? input::timer_period(*binding_) - remaining : 0);
    waited_ms_ = 0;
  }
  WindowModel* model() override { return model_.get(); }

  bool pick(ControlIndex i, const PickerFields& f) override {
    input::pick(*binding_, i, f);
    const PickerFields shown = input::shown_picker(*binding_, i);
    return shown.year == f.year && shown.month == f.month && shown.day == f.day && shown.hour == f.hour &&
           shown.minute == f.minute && shown.second == f.second;
  }
  void type(ControlIndex i, const std::string& utf8) override { input::type(*binding_, i, utf8); }
  void click(ControlIndex i) override { input::click(*binding_, i); }
  bool choose(ControlIndex i, int index) override { return input::choose(*binding_, i, index); }
  void key(ControlIndex focus, const KeyArgs& k) override { input::key(*binding_, focus, k.key, k.modifiers); }
  void wait(std::int64_t ms) override {
    waited_ms_ += ms;
    const std::int64_t left = waited_ms_ - clock_.elapsed_ms();
    if (left > 0) input::wait(*binding_, static_cast<int>(left));
    gate_ms_ += static_cast<std::uint32_t>(ms);
    if (running()) {
      const int remaining = input::timer_remaining(*binding_);
      if (remaining >= 0 && remaining < TICK_MARGIN_MS) input::wait_for_tick(*binding_, TICK_TIMEOUT_MS);
    }
    settle();
  }
  void settle() override {
    if (!running()) return;
    input::pump(*binding_);
    model_->wait_workers_idle([this] { input::pump(*binding_, 0); });
    if (const int ticks = input::timer_ticks(*binding_); ticks != ticks_seen_) {
      ticks_seen_ = ticks;
      clock_.align_second(input::ms_since_tick(*binding_));
    }
  }
  void burst(int ticks) override {
    for (; ticks > 0; --ticks) model_->on_periodic();
  }
  void close() override { input::request_close(*binding_); }
  bool closed() override { return model_ != nullptr && !input::window_open(*binding_); }

  Text text(ControlIndex i) override {
    // Once the window has closed its controls are gone; a label then reads as the
    // caption the model last gave it.
    if (closed() && window_definition()[static_cast<std::size_t>(i)].kind == ControlKind::Label) {
      return model_->caption(model_->control(i));
    }
    return input::shown_text(*binding_, i);
  }
  bool ticked(ControlIndex i) override { return input::shown_ticked(*binding_, i); }
  TextList items(ControlIndex i) override { return input::shown_items(*binding_, i); }
  Text item(ControlIndex i, std::size_t index) override { return input::shown_item(*binding_, i, index); }
  std::size_t item_count(ControlIndex i) override { return input::shown_item_count(*binding_, i); }
  PickerFields picker(ControlIndex i) override { return input::shown_picker(*binding_, i); }
  std::int32_t timer_period() override { return input::timer_period(*binding_); }
  ControlIndex focus() override { return input::focused(*binding_); }

 private:
  std::unique_ptr<Binding> binding_;
  RealTimeScriptClock clock_;
  std::unique_ptr<WindowModel> model_;
  std::unique_ptr<App> app_;
  std::atomic<std::uint32_t> gate_ms_{10'000'000};
  int ticks_seen_ = 0;
  std::int64_t waited_ms_ = 0;  // the script's time: the waits since the clock's base  // like an uptime: far from the gate's zero start

  bool running() const { return model_ != nullptr && !model_->is_shut_down() && input::window_open(*binding_); }
};

}  // namespace
}  // namespace tc

int main(int argc, char** argv) {
  return tc::script_program_main(argc, argv, "time-calculator-script-win32",
                                 [] { return std::make_unique<tc::Win32ScriptWindow>(); });
}
