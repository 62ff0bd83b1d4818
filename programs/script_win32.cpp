// time-calculator-script-win32.exe: runs the same scripts as time-calculator-script
// on the real Win32 window (under Wine on a virtual display in the tests). Every
// user action is real input: SendInput mouse clicks at the control's place on the
// screen, key presses, typed characters, list choices clicked in the opened list.
// A picker takes its value and reports it with its own change notification, as
// after the user's edit (typing a whole date field by field would report one change
// per field, which the change gate then drops). Every show/expect reads the
// controls back (window text, check state, list, picker value, focus).
// Usage: time-calculator-script-win32 [--run-dir DIR] SCRIPT
//
// Time is the script's, as on the scripted window: the window model runs over the
// Win32 window with the tick, the timer and the delayed calls on a ScriptTime, and
// the program reads the script's clock. "wait" moves them on and lets the window
// handle what each tick and delayed call brings, so a script holds to the
// millisecond however slowly Wine on a loaded machine runs it.
#include <cstdio>
#include <memory>

#include "app/app.h"
#include "window/scripted/script_runner.h"
#include "window/scripted/script_time_binding.h"
#include "window/win32/win32_binding.h"
#include "window/win32/win32_input.h"

namespace tc {
namespace {

namespace input = win32_input;

class Win32ScriptWindow final : public ScriptWindow {
 public:
  Win32ScriptWindow()
      : win32_(make_win32_binding()), window_(std::make_unique<ScriptTimeBinding>(*win32_, time_)) {}
  ~Win32ScriptWindow() override {
    if (model_) model_->shut_down();
    install_model_report(nullptr);
    app_.reset();
    model_.reset();
    window_.reset();
    win32_.reset();
  }

  void set_clock(std::int64_t whole_seconds) override { time_.set_clock(whole_seconds); }
  void start(const std::filesystem::path& run_directory) override {
    model_ = std::make_unique<WindowModel>(*window_, time_);
    app_ = std::make_unique<App>(App{*model_, run_directory, std::nullopt});
    start_program(*app_);
    input::activate(*win32_);
  }
  WindowModel* model() override { return model_.get(); }

  bool pick(ControlIndex i, const PickerFields& f) override {
    input::pick(*win32_, i, f);
    const PickerFields shown = input::shown_picker(*win32_, i);
    return shown.year == f.year && shown.month == f.month && shown.day == f.day && shown.hour == f.hour &&
           shown.minute == f.minute && shown.second == f.second;
  }
  void type(ControlIndex i, const std::string& utf8) override { input::type(*win32_, i, utf8); }
  void click(ControlIndex i) override { input::click(*win32_, i); }
  bool choose(ControlIndex i, int index) override { return input::choose(*win32_, i, index); }
  void drop(ControlIndex i) override {
    if (window_definition()[static_cast<std::size_t>(i)].kind == ControlKind::ComboBox) {
      input::open_list(*win32_, i);
    } else {
      input::open_calendar(*win32_, i);
    }
  }
  void key(ControlIndex focus, const KeyArgs& k) override { input::key(*win32_, focus, k.key, k.modifiers); }
  void wait(std::int64_t ms) override {
    time_.advance(
        static_cast<std::uint32_t>(ms), [&] { if (running()) model_->on_periodic(); }, [&] { settle(); });
    settle();
  }
  void settle() override {
    if (!running()) return;
    input::pump(*win32_);
    model_->wait_workers_idle([this] { input::pump(*win32_, 0); });
  }
  void burst(int ticks) override {
    for (; ticks > 0; --ticks) model_->on_periodic();
  }
  void close() override { input::request_close(*win32_); }
  bool closed() override { return model_ != nullptr && !input::window_open(*win32_); }

  Text text(ControlIndex i) override {
    // Once the window has closed its controls are gone; a label then reads as the
    // caption the model last gave it.
    if (closed() && window_definition()[static_cast<std::size_t>(i)].kind == ControlKind::Label) {
      return model_->caption(model_->control(i));
    }
    return input::shown_text(*win32_, i);
  }
  bool ticked(ControlIndex i) override { return input::shown_ticked(*win32_, i); }
  TextList items(ControlIndex i) override { return input::shown_items(*win32_, i); }
  Text item(ControlIndex i, std::size_t index) override { return input::shown_item(*win32_, i, index); }
  std::size_t item_count(ControlIndex i) override { return input::shown_item_count(*win32_, i); }
  PickerFields picker(ControlIndex i) override { return input::shown_picker(*win32_, i); }
  // The timer runs on the script's time: its period is what the window was told.
  std::int32_t timer_period() override { return time_.timer_period(); }
  ControlIndex focus() override { return input::focused(*win32_); }

 private:
  ScriptTime time_;
  std::unique_ptr<Binding> win32_;
  std::unique_ptr<ScriptTimeBinding> window_;
  std::unique_ptr<WindowModel> model_;
  std::unique_ptr<App> app_;

  bool running() const { return model_ != nullptr && !model_->is_shut_down() && input::window_open(*win32_); }
};

}  // namespace
}  // namespace tc

int main(int argc, char** argv) {
  return tc::script_program_main(argc, argv, "time-calculator-script-win32",
                                 [] { return std::make_unique<tc::Win32ScriptWindow>(); });
}
