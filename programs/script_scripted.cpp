// time-calculator-script: runs a script of user actions against the real program
// logic on the scripted window, in virtual time: "wait" moves the window's tick
// and the clock at once and runs every timer tick and delayed call due on the way,
// so timing boundaries can be checked to the millisecond. The language:
// script_runner.h.
// Usage: time-calculator-script [--run-dir DIR] SCRIPT     (SCRIPT "-" for stdin)
// Exit code 0 when the script ran to its end, 1 on a failed expect, 2 on a script
// error. The program's own exit code is printed last as "exit: N".
#include <algorithm>
#include <cstdio>
#include <memory>

#include "app/app.h"
#include "window/scripted/script_runner.h"
#include "window/scripted/scripted_binding.h"

namespace tc {
namespace {

class ScriptedWindow final : public ScriptWindow {
 public:
  void set_clock(std::int64_t whole_seconds) override { binding_.time().set_clock(whole_seconds); }
  void start(const std::filesystem::path& run_directory) override {
    model_ = std::make_unique<WindowModel>(binding_, binding_.time());
    app_ = std::make_unique<App>(App{*model_, run_directory, std::nullopt});
    binding_.on_end = [](int code) { std::printf("exit: %d\n", code); };
    start_program(*app_);
  }
  WindowModel* model() override { return model_.get(); }

  bool pick(ControlIndex i, const PickerFields& f) override {
    if (!binding_.set_picker(i, f)) return false;
    model_->on_picker_changed(i);
    return true;
  }
  // The focus moves to the control, its text is replaced by what is typed: text
  // goes to the control that has the focus, a control character is pressed as
  // the key it stands for (Tab may move the focus on, Esc close the window).
  void type(ControlIndex i, const std::string& utf8) override {
    binding_.set_focus(i);
    std::string run;
    bool replace = true;  // the first run replaces the text (select all, type)
    const auto put = [&] {
      const ControlIndex f = binding_.focus();
      if (f != NO_CONTROL && takes_text(f)) {
        binding_.type_text(f, run, !replace);
        if (window_definition()[static_cast<std::size_t>(f)].kind == ControlKind::EditBox) model_->on_text_changed(f);
      }
      run.clear();
      replace = false;
    };
    // UTF-8 holds a control character as that one byte.
    for (const char ch : utf8) {
      const std::optional<KeyArgs> k = control_character_key(static_cast<unsigned char>(ch));
      if (!k) {
        if (static_cast<unsigned char>(ch) >= 0x20) run += ch;
        continue;
      }
      put();
      if (binding_.closed()) return;
      key(binding_.focus(), *k);
    }
    if (!binding_.closed()) put();
  }
  void click(ControlIndex i) override {
    if (window_definition()[static_cast<std::size_t>(i)].kind == ControlKind::CheckBox) {
      binding_.state(i).ticked = !binding_.state(i).ticked;
    }
    model_->on_clicked(i);
  }
  bool choose(ControlIndex i, int index) override {
    ScriptedBinding::Control& c = binding_.state(i);
    if (index < 0 || static_cast<std::size_t>(index) >= c.items.size()) return false;
    c.dropped = false;
    c.selected = index;
    c.text = c.items[static_cast<std::size_t>(index)];
    WindowModel& m = *model_;
    binding_.post([&m, i] { m.on_item_selected(i); });  // handled after the field shows the item
    return true;
  }
  void drop(ControlIndex i) override {
    binding_.set_focus(i);  // the click on the arrow focuses the control
    ScriptedBinding::Control& c = binding_.state(i);
    c.dropped = true;
    c.highlighted = c.selected;
  }
  void key(ControlIndex focus, const KeyArgs& k) override {
    // With a list or calendar open, a key goes to it, whichever control is named.
    const ControlIndex open = binding_.dropped();
    if (open != NO_CONTROL) {
      if (model_->on_key(open, k, KeyTarget::OpenList) == KeyDecision::PassOn) dropped_key(open, k);
      return;
    }
    binding_.set_focus(focus);
    if (model_->on_key(focus, k) != KeyDecision::PassOn || k.key != KEY_BACKSPACE || !takes_text(focus)) return;
    // Backspace at the end of the text takes its last character (one or two bytes).
    Text& t = binding_.state(focus).text;
    std::size_t last = 0;
    for (std::size_t at = 0; at < t.size(); at += static_cast<unsigned char>(t[at]) >= 0x81 && at + 1 < t.size() ? 2u : 1u) {
      last = at;
    }
    if (t.empty()) return;
    t.erase(last);
    if (window_definition()[static_cast<std::size_t>(focus)].kind == ControlKind::EditBox) model_->on_text_changed(focus);
  }
  void wait(std::int64_t ms) override {
    binding_.time().advance(
        static_cast<std::uint32_t>(ms), [&] { if (running()) model_->on_periodic(); }, [&] { settle(); });
    settle();
  }
  void settle() override {
    binding_.pump();
    if (running()) model_->wait_workers_idle([&] { binding_.pump(); });
  }
  void burst(int ticks) override {
    for (; ticks > 0; --ticks) model_->on_periodic();
  }
  void close() override { binding_.close_window(); }
  bool closed() override { return binding_.closed(); }

  Text text(ControlIndex i) override {
    // A label's caption is kept by the model; the binding only draws it.
    if (window_definition()[static_cast<std::size_t>(i)].kind == ControlKind::Label) {
      return model_ ? model_->caption(model_->control(i)) : binding_.state(i).text;
    }
    return binding_.state(i).text;
  }
  bool ticked(ControlIndex i) override { return binding_.state(i).ticked; }
  TextList items(ControlIndex i) override { return binding_.state(i).items; }
  Text item(ControlIndex i, std::size_t index) override { return binding_.state(i).items.at(index); }
  std::size_t item_count(ControlIndex i) override { return binding_.state(i).items.size(); }
  PickerFields picker(ControlIndex i) override { return binding_.state(i).picker; }
  std::int32_t timer_period() override { return model_ ? model_->timer_period() : 0; }
  ControlIndex focus() override { return binding_.focus(); }

 private:
  ScriptedBinding binding_;
  std::unique_ptr<WindowModel> model_;
  std::unique_ptr<App> app_;

  bool running() const { return model_ != nullptr && !model_->is_shut_down(); }

  // An edit box or a combo box's text field.
  static bool takes_text(ControlIndex i) {
    const ControlKind kind = window_definition()[static_cast<std::size_t>(i)].kind;
    return kind == ControlKind::EditBox || kind == ControlKind::ComboBox;
  }

  // What an open list does with a key: Up and Down move among the items, Enter
  // chooses the one reached, as a mouse choice does. An open calendar closes on
  // Enter (the pickers' own calendar keys are not modelled).
  void dropped_key(ControlIndex open, const KeyArgs& k) {
    ScriptedBinding::Control& c = binding_.state(open);
    const auto last = static_cast<std::int32_t>(c.items.size()) - 1;
    const bool list = window_definition()[static_cast<std::size_t>(open)].kind == ControlKind::ComboBox;
    if (list && k.key == KEY_DOWN && last >= 0) c.highlighted = std::min(c.highlighted + 1, last);
    if (list && k.key == KEY_UP && last >= 0) c.highlighted = std::max(c.highlighted - 1, 0);
    if (k.key != KEY_ENTER) return;
    if (!list) c.dropped = false;
    else if (c.highlighted >= 0 && c.highlighted <= last) choose(open, c.highlighted);
  }
};

}  // namespace
}  // namespace tc

int main(int argc, char** argv) {
  return tc::script_program_main(argc, argv, "time-calculator-script",
                                 [] { return std::make_unique<tc::ScriptedWindow>(); });
}
