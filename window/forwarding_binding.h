// A binding that hands every operation to another one: the base of a binding that
// changes a few operations of a window and keeps the rest (the script's time over
// a real window, a test's counting of list items).
#pragma once

#include <cstdlib>

#include "window/binding.h"

namespace tc {

class ForwardingBinding : public Binding {
 public:
  explicit ForwardingBinding(Binding& window) : window_(window) {}

  bool build(WindowModel& model, const PickerFields& now) override { return window_.build(model, now); }
  void show_centred() override { window_.show_centred(); }
  void run_loop() override { window_.run_loop(); }
  void close_window() override { window_.close_window(); }
  void set_caption(ControlIndex label, TextView caption) override { window_.set_caption(label, caption); }
  FieldText edit_text(ControlIndex control) override { return window_.edit_text(control); }
  bool ticked(ControlIndex check_box) override { return window_.ticked(check_box); }
  void set_ticked(ControlIndex check_box, bool ticked) override { window_.set_ticked(check_box, ticked); }
  std::int32_t selected_index(ControlIndex combo) override { return window_.selected_index(combo); }
  void clear_combo(ControlIndex combo) override { window_.clear_combo(combo); }
  void add_combo_item(ControlIndex combo, TextView item) override { window_.add_combo_item(combo, item); }
  void select_combo_item(ControlIndex combo, std::int32_t index) override { window_.select_combo_item(combo, index); }
  PickerFields picker(ControlIndex picker) override { return window_.picker(picker); }
  bool set_picker(ControlIndex picker, const PickerFields& fields) override { return window_.set_picker(picker, fields); }
  void set_picker_format(ControlIndex picker, TextView format) override { window_.set_picker_format(picker, format); }
  void set_timer(std::int32_t period_ms) override { window_.set_timer(period_ms); }
  void set_focus(ControlIndex control) override { window_.set_focus(control); }
  void show_error_box(TextView caption, TextView text) override { window_.show_error_box(caption, text); }
  void post(std::function<void()> call) override { window_.post(std::move(call)); }
  void post_after(std::uint32_t delay_ms, std::function<void()> call) override {
    window_.post_after(delay_ms, std::move(call));
  }
  std::uint32_t tick_ms() override { return window_.tick_ms(); }
  [[noreturn]] void end_process(int exit_code) override {
    window_.end_process(exit_code);
    std::_Exit(exit_code);  // the wrapped window's end_process never returns; this keeps the promise anyway
  }

 protected:
  Binding& window_;
};

}  // namespace tc
