// A window with no toolkit: a table of control states, events fed by a driver, the
// script's time (tick, timer, delayed calls) that moves only when the driver says,
// and posted calls run when the driver pumps them. Worker threads post from any
// thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "window/binding.h"
#include "window/posted_calls.h"
#include "window/scripted/script_time.h"

namespace tc {

class ScriptedBinding final : public Binding {
 public:
  struct Control {
    Text text;          // caption, edit text or combo field text
    bool exact = true;  // false: the typed text held characters cp936 has no form for ("?" in text)
    bool ticked = false;
    std::int32_t selected = -1;
    TextList items;
    PickerFields picker;
    Text format;
    bool dropped = false;          // a combo box's list or a picker's calendar is open
    std::int32_t highlighted = -1;  // the list item the keys have moved to
  };

  ScriptedBinding();

  bool build(WindowModel& model, const PickerFields& now) override;
  void show_centred() override { shown_ = true; }
  void run_loop() override {}
  void close_window() override {
    close_dropped();
    closed_ = true;
  }
  void set_caption(ControlIndex label, TextView caption) override;
  FieldText edit_text(ControlIndex control) override;
  bool ticked(ControlIndex check_box) override;
  void set_ticked(ControlIndex check_box, bool ticked) override;
  std::int32_t selected_index(ControlIndex combo) override;
  void clear_combo(ControlIndex combo) override;
  void add_combo_item(ControlIndex combo, TextView item) override;
  void select_combo_item(ControlIndex combo, std::int32_t index) override;
  PickerFields picker(ControlIndex picker) override;
  bool set_picker(ControlIndex picker, const PickerFields& fields) override;
  void set_picker_format(ControlIndex picker, TextView format) override;
  void set_timer(std::int32_t period_ms) override;
  void set_focus(ControlIndex control) override {
    close_dropped();  // an open list or calendar closes as the focus moves
    focus_ = control;
  }
  void show_error_box(TextView caption, TextView text) override;
  void post(std::function<void()> call) override;
  void post_after(std::uint32_t delay_ms, std::function<void()> call) override {
    time_.post_after(delay_ms, std::move(call));
  }
  std::uint32_t tick_ms() override { return time_.tick(); }
  [[noreturn]] void end_process(int exit_code) override;

  // Driver side.
  Control& state(ControlIndex i) { return controls_.at(static_cast<std::size_t>(i)); }
  // The user types UTF-8 text into an edit box or a combo box's field, in place
  // of its text or after it. As in a real toolkit the control holds any
  // character; its cp936 form has "?" for a character without one, and the text
  // is then not exact.
  void type_text(ControlIndex control, std::string_view utf8, bool append = false);
  void pump();                  // runs every posted call, including ones they post
  ScriptTime& time() { return time_; }  // also the wall clock the program reads
  // The control whose list or calendar is open, or NO_CONTROL.
  ControlIndex dropped() const;
  void close_dropped();
  bool shown() const { return shown_; }
  bool closed() const { return closed_; }
  ControlIndex focus() const { return focus_; }
  // Called before the process ends after a run-time error report.
  std::function<void(int)> on_end;

 private:
  std::vector<Control> controls_;
  PostedCalls posted_;
  ScriptTime time_;
  ControlIndex focus_ = NO_CONTROL;
  bool shown_ = false;
  bool closed_ = false;
};

}  // namespace tc
