/*
 * Keeps an in-memory window for the scripts: one Control state for each entry of
 * window_definition, filled by build, which the model's setters write and the script reads back.
 * Texts are held in code page 936 with an exact flag that turns false once a typed character had
 * no such form. Posted calls wait in a queue until pump runs them, the timer is handed to the
 * script's time, and error boxes are printed as report lines.
 */
#include "window/scripted/scripted_binding.h"

#include <cstdio>
#include <cstdlib>

#include "window/cp936.h"

namespace tc {

ScriptedBinding::ScriptedBinding() : controls_(window_definition().size()) {}

bool ScriptedBinding::build(WindowModel&, const PickerFields& now) {
  const auto defs = window_definition();
  for (std::size_t i = 0; i < defs.size(); ++i) {
    Control& c = controls_[i];
    c.text = Text(defs[i].text);
    for (std::string_view item : defs[i].items) c.items.emplace_back(item);
    c.selected = defs[i].selected;
    c.picker = now;
  }
  return true;
}

void ScriptedBinding::type_text(ControlIndex control, std::string_view utf8, bool append) {
  Control& c = state(control);
  // Typing without append replaces the field, so exact starts true again.
  if (!append) {
    c.text.clear();
    c.exact = true;
  }
  for (std::size_t i = 0; i < utf8.size();) {
    // One character: its UTF-8 length from the first byte.
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // A byte below 0xC0, including a stray continuation byte, counts as one character.
    const std::size_t n = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    const std::optional<std::string> cp936 = utf8_to_cp936(utf8.substr(i, n));
    // A character with no code page 936 form is stored as "?" and clears exact; typing "a" and
    // such a character gives "a?", not exact.
    c.text += cp936 ? *cp936 : std::string("?");
    c.exact = c.exact && cp936.has_value();
    i += n;
  }
}

void ScriptedBinding::set_caption(ControlIndex label, TextView caption) { state(label).text = Text(caption); }
FieldText ScriptedBinding::edit_text(ControlIndex control) { return {state(control).text, state(control).exact}; }
bool ScriptedBinding::ticked(ControlIndex check_box) { return state(check_box).ticked; }
void ScriptedBinding::set_ticked(ControlIndex check_box, bool ticked) { state(check_box).ticked = ticked; }
std::int32_t ScriptedBinding::selected_index(ControlIndex combo) { return state(combo).selected; }

void ScriptedBinding::clear_combo(ControlIndex combo) {
  Control& c = state(combo);
  c.items.clear();
  c.selected = -1;
  c.text.clear();
  c.exact = true;
}

void ScriptedBinding::add_combo_item(ControlIndex combo, TextView item) { state(combo).items.emplace_back(item); }

void ScriptedBinding::select_combo_item(ControlIndex combo, std::int32_t index) {
  Control& c = state(combo);
  c.selected = index;
  // at throws for an index outside the list, -1 included.
  c.text = c.items.at(static_cast<std::size_t>(index));
  c.exact = true;
}

PickerFields ScriptedBinding::picker(ControlIndex picker) { return state(picker).picker; }

bool ScriptedBinding::set_picker(ControlIndex picker, const PickerFields& fields) {
  // The same range as the real pickers: 0100-01-01 00:00:00 to 9999-12-31 00:00:00.
  if (fields.year < 100 || fields.year > 9999) return false;
  const bool after_last_day = fields.year == 9999 && fields.month == 12 && fields.day == 31;
  // On the last day only midnight is accepted.
  if (after_last_day && (fields.hour != 0 || fields.minute != 0 || fields.second != 0)) return false;
  state(picker).picker = fields;
  return true;
}

void ScriptedBinding::set_picker_format(ControlIndex picker, TextView format) { state(picker).format = Text(format); }

void ScriptedBinding::set_timer(std::int32_t period_ms) { time_.set_timer(period_ms); }

void ScriptedBinding::show_error_box(TextView, TextView text) {
  for (const Text& line : text_split(text, "\r\n")) std::printf("report: %s\n", cp936_to_utf8(line).c_str());
  std::fflush(stdout);
}

void ScriptedBinding::post(std::function<void()> call) { posted_.push(std::move(call)); }

void ScriptedBinding::pump() { posted_.run_all(); }

// Returns the first control marked dropped, or NO_CONTROL when none is open.
ControlIndex ScriptedBinding::dropped() const {
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    if (controls_[i].dropped) return static_cast<ControlIndex>(i);
  }
  return NO_CONTROL;
}

void ScriptedBinding::close_dropped() {
  for (Control& c : controls_) c.dropped = false;
}

// _Exit skips destructors and atexit handlers, so stdout is flushed first to keep the printed exit
// line.
void ScriptedBinding::end_process(int exit_code) {
  if (on_end) on_end(exit_code);
  std::fflush(stdout);
  // The program's exit code has been printed by on_end; the driver's own code
  // tells whether the script ran to its end.
  std::_Exit(0);
}

}  // namespace tc
