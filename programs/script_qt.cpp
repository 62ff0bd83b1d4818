// time-calculator-script-qt: runs the same scripts as time-calculator-script on
// the real Qt window (offscreen unless QT_QPA_PLATFORM says otherwise). Every user
// action is real Qt input (mouse clicks, key presses, typed text, list choices,
// picker edits) and every show/expect reads the widgets back.
// Usage: time-calculator-script-qt [--run-dir DIR] SCRIPT
//
// Time is the script's, as on the scripted window: the window model runs over the
// Qt window with the tick, the timer and the delayed calls on a ScriptTime, and the
// program reads the script's clock. "wait" moves them on and lets Qt handle what
// each tick and delayed call brings, so a script holds to the millisecond however
// slowly a loaded machine runs it.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/app.h"
#include "window/qt/qt_binding.h"
#include "window/scripted/script_runner.h"
#include "window/scripted/script_time_binding.h"

// Qt and fontconfig keep process-wide allocations that LeakSanitizer would report
// at exit; memory errors are still caught by the AddressSanitizer build.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace tc {
namespace {

class QtScriptWindow final : public ScriptWindow {
 public:
  QtScriptWindow() {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "time-calculator-script-qt";
    static char* argv[] = {name, nullptr};
    qt_ = make_qt_binding(argc, argv);
    window_ = std::make_unique<ScriptTimeBinding>(*qt_, time_);
  }
  ~QtScriptWindow() override {
    if (model_) model_->shut_down();
    install_model_report(nullptr);
    app_.reset();
    model_.reset();
    window_.reset();
    qt_.reset();
  }

  void set_clock(std::int64_t whole_seconds) override { time_.set_clock(whole_seconds); }
  void start(const std::filesystem::path& run_directory) override {
    model_ = std::make_unique<WindowModel>(*window_, time_);
    app_ = std::make_unique<App>(App{*model_, run_directory, std::nullopt});
    start_program(*app_);
    QtInput::activate(*qt_);
  }
  WindowModel* model() override { return model_.get(); }

  bool pick(ControlIndex i, const PickerFields& f) override {
    QtInput::edit_picker(*qt_, i, f);
    const PickerFields shown = qt_->picker(i);
    return shown.year == f.year && shown.month == f.month && shown.day == f.day && shown.hour == f.hour &&
           shown.minute == f.minute && shown.second == f.second;
  }
  void type(ControlIndex i, const std::string& utf8) override { QtInput::type_utf8(*qt_, i, utf8); }
  void click(ControlIndex i) override { QtInput::click(*qt_, i); }
  bool choose(ControlIndex i, int index) override {
    if (index < 0 || static_cast<std::size_t>(index) >= QtInput::shown_items(*qt_, i).size()) return false;
    QtInput::choose(*qt_, i, index);
    return true;
  }
  void drop(ControlIndex i) override { QtInput::drop(*qt_, i); }
  void key(ControlIndex focus, const KeyArgs& k) override {
    if (!QtInput::press_virtual_key(*qt_, focus, k.key, k.modifiers)) {
      std::printf("note: key %d has no Qt key here; not sent\n", k.key);
    }
  }
  void wait(std::int64_t ms) override {
    time_.advance(
        static_cast<std::uint32_t>(ms), [&] { if (running()) model_->on_periodic(); }, [&] { settle(); });
    settle();
  }
  void settle() override {
    QtInput::wait(0);
    if (running()) model_->wait_workers_idle([] { QtInput::wait(0); });
  }
  void burst(int ticks) override {
    for (; ticks > 0; --ticks) model_->on_periodic();
  }
  void close() override { QtInput::request_close(*qt_); }
  bool closed() override { return model_ != nullptr && !QtInput::window_visible(*qt_); }

  Text text(ControlIndex i) override { return QtInput::shown_text(*qt_, i); }
  bool ticked(ControlIndex i) override { return QtInput::shown_ticked(*qt_, i); }
  TextList items(ControlIndex i) override { return QtInput::shown_items(*qt_, i); }
  Text item(ControlIndex i, std::size_t index) override { return QtInput::shown_item(*qt_, i, static_cast<int>(index)); }
  std::size_t item_count(ControlIndex i) override { return static_cast<std::size_t>(QtInput::shown_item_count(*qt_, i)); }
  PickerFields picker(ControlIndex i) override { return qt_->picker(i); }
  // The timer runs on the script's time: its period is what the window was told.
  std::int32_t timer_period() override { return time_.timer_period(); }
  ControlIndex focus() override { return QtInput::focused(*qt_); }

 private:
  ScriptTime time_;
  std::unique_ptr<Binding> qt_;
  std::unique_ptr<ScriptTimeBinding> window_;
  std::unique_ptr<WindowModel> model_;
  std::unique_ptr<App> app_;

  bool running() const { return model_ != nullptr && !model_->is_shut_down(); }
};

}  // namespace
}  // namespace tc

int main(int argc, char** argv) {
  return tc::script_program_main(argc, argv, "time-calculator-script-qt",
                                 [] { return std::make_unique<tc::QtScriptWindow>(); });
}
