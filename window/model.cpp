/*
 * Keeps a toolkit-free model of one window: per-control captions and combo items seeded from the
 * window definition, bound handlers per control and event, and event forwarding between controls
 * of the same kind. The binding reports widget activity through raise and the on_ methods. Picker
 * changes pass a gate that drops bursts and raises a trailing change later. Worker threads reach
 * the window thread through the shared Calls queue, which shut_down closes and waits out. Events
 * stay suppressed until build finishes, and run-time errors end in abort_with_report, which shows
 * a box, runs the exit routines and ends the process.
 */
#include "window/model.h"

#include <algorithm>
#include <cstdlib>
#include <atomic>
#include <cmath>
#include <system_error>
#include <thread>

#include "text/runtime_error.h"

namespace tc {

// Calls that countdown workers want run on the window thread, and the count of
// workers alive. Shared with the workers' threads so it outlives the model's last
// use by any of them.
struct WindowModel::Calls {
  // One worker's request, living on that worker's stack while it waits; the queue holds only its
  // address.
  struct Pending {
    const std::function<void()>* fn;
    // done releases the waiting worker; ran tells it whether fn actually ran, since close sets
    // done without running it.
    bool done = false;
    bool ran = false;
  };
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<Pending*> queue;
  bool closing = false;
  std::int32_t workers = 0;

  // Window thread: runs every queued call, waking each waiting worker.
  void serve() {
    for (;;) {
      Pending* p;
      {
        std::lock_guard<std::mutex> lock(mutex);
        if (queue.empty() || closing) return;
        p = queue.front();
        queue.pop_front();
      }
      (*p->fn)();
      {
        std::lock_guard<std::mutex> lock(mutex);
        p->done = true;
        p->ran = true;
      }
      changed.notify_all();
    }
  }

  bool is_closing() {
    std::lock_guard<std::mutex> lock(mutex);
    return closing;
  }

  // Window thread, at shutdown: refuses queued and later calls.
  void close() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      closing = true;
      // Marking refused requests done wakes their workers, which then see ran still false.
      for (Pending* p : queue) p->done = true;
      queue.clear();
    }
    changed.notify_all();
  }
};

namespace {

std::atomic<WindowModel*> report_model{nullptr};
// The thread that constructed the model; reports from any other thread are routed through
// on_window_thread.
std::thread::id window_thread;

void report_through_model(std::int32_t code, TextView message, std::int32_t routine, std::int32_t position) {
  WindowModel* model = report_model.load();
  if (model == nullptr) return;  // falls back to the default report
  // abort_with_report never returns, so the lines below run only on other threads.
  if (std::this_thread::get_id() == window_thread) model->abort_with_report(code, message, routine, position);
  // Another thread cannot show the box: hand the report to the window thread.
  const Text copy(message);
  // If the window is already closing the call is refused and this returns, leaving the caller's
  // default handling.
  model->on_window_thread([&] { model->abort_with_report(code, copy, routine, position); });
}

bool starts_with_ignoring_case(TextView s, TextView prefix) {
  if (prefix.size() > s.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    const auto a = static_cast<unsigned char>(s[i]);
    const auto b = static_cast<unsigned char>(prefix[i]);
    // A byte of 0x80 or above is taken as the lead of a two-byte character: it and the next byte
    // must match exactly and are skipped together. Only ASCII letters fold, so "Apple" starts with
    // "ap".
    if (a >= 0x80) {  // a two-byte character compares exactly
      if (a != b || (i + 1 < prefix.size() && s[i + 1] != prefix[i + 1])) return false;
      ++i;
      continue;
    }
    const auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    if (fold(a) != fold(b)) return false;
  }
  return true;
}

std::size_t event_slot(Event e) { return static_cast<std::size_t>(e); }

}  // namespace

// Example: " -12x" skips the blank, takes the sign, reads 12 and stops at 'x', giving -12. Digits
// are accumulated unsigned, so a value past 32 bits wraps modulo 2^32.
std::int32_t tag_value(TextView tag) {
  std::size_t i = 0;
  while (i < tag.size() && (tag[i] == ' ' || (tag[i] >= '\t' && tag[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < tag.size() && (tag[i] == '+' || tag[i] == '-')) negative = tag[i++] == '-';
  std::uint32_t value = 0;
  for (; i < tag.size() && tag[i] >= '0' && tag[i] <= '9'; ++i) value = value * 10u + static_cast<std::uint32_t>(tag[i] - '0');
  return static_cast<std::int32_t>(negative ? 0u - value : value);
}

std::optional<KeyArgs> control_character_key(unsigned char c) {
  switch (c) {
    case 0x08: return KeyArgs{KEY_BACKSPACE, 0};
    case 0x09: return KeyArgs{KEY_TAB, 0};
    case 0x0A: case 0x0D: return KeyArgs{KEY_ENTER, 0};
    case 0x1B: return KeyArgs{KEY_ESCAPE, 0};
    case 0x7F: return KeyArgs{KEY_DELETE, 0};
    default: break;
  }
  // The remaining codes are Ctrl with a letter: 0x03 gives 'A' + 2, that is 'C', with MOD_CTRL.
  // 0x08, 0x09, 0x0A and 0x0D never get here.
  if (c >= 0x01 && c <= 0x1A) return KeyArgs{'A' + c - 1, MOD_CTRL};
  return std::nullopt;
}

WindowModel::WindowModel(Binding& binding, const ClockSource& clock)
    : binding_(binding), clock_(clock), calls_(std::make_shared<Calls>()) {
  // Every per-control vector is sized to the definition, so any valid ControlIndex indexes all of
  // them.
  const auto defs = window_definition();
  captions_.resize(defs.size());
  items_.resize(defs.size());
  forward_.assign(defs.size(), NO_CONTROL);
  handlers_.resize(defs.size());
  for (std::size_t i = 0; i < defs.size(); ++i) {
    captions_[i] = Text(defs[i].text);
    for (std::string_view item : defs[i].items) items_[i].emplace_back(item);
  }
  // Recorded here, so the model is expected to be constructed on the thread that runs the window.
  window_thread = std::this_thread::get_id();
}

WindowModel::~WindowModel() {
  shut_down();
  WindowModel* self = this;
  // Clears the report target only if it still points at this model.
  report_model.compare_exchange_strong(self, nullptr);
}

void install_model_report(WindowModel* model) {
  report_model.store(model);
  install_runtime_error_report(model != nullptr ? &report_through_model : nullptr);
}

// ---------------------------------------------------------------- life cycle

void WindowModel::build() {
  // Widgets emit signals while the binding creates them (a picker's initial value, say); no
  // handler may run for those.
  suppressed_ = 1;
  const TimeValue now = current_time(clock_);
  // The picker's starting value is the clamped current time; if it cannot be split into fields,
  // default fields are used.
  const CalendarFields f = time_to_fields(clamp_time(now)).value_or(CalendarFields{});
  if (!binding_.build(*this, PickerFields{f.year, f.month, f.day, f.hour, f.minute, f.second})) {
    abort_with_report(0, "载入启动窗口失败", 0, 0);
  }
  suppressed_ = 0;
}

void WindowModel::bind(ControlIndex control, Event event, Handler handler) {
  // at() rejects a control index outside the definition; the event's enum value picks one of the
  // seven handler slots.
  handlers_.at(static_cast<std::size_t>(control))[event_slot(event)] = std::move(handler);
}

void WindowModel::start() {
  raise(WINDOW, Event::Created);
  binding_.show_centred();
}

void WindowModel::add_exit_routine(std::function<void()> routine) { exit_routines_.push_back(std::move(routine)); }

void WindowModel::shut_down() {
  if (shut_down_) return;
  shut_down_ = true;
  // Never decremented again, so no event is raised after shutdown.
  ++suppressed_;
  calls_->close();
  {
    // Workers only compute and then find their calls refused: this cannot block long.
    std::unique_lock<std::mutex> lock(calls_->mutex);
    // Runs on the window thread; close has already refused every queued call, so waiting workers
    // return instead of waiting on this thread.
    calls_->changed.wait(lock, [&] { return calls_->workers == 0; });
  }
  for (auto& routine : exit_routines_) routine();
  exit_routines_.clear();
}

// ---------------------------------------------------------------- lookups

ControlRef WindowModel::control(ControlIndex index) const {
  const auto defs = window_definition();
  // Out of range gives the default ref, whose index is NO_CONTROL.
  if (index < 0 || static_cast<std::size_t>(index) >= defs.size()) return {};
  return {index, defs[static_cast<std::size_t>(index)].kind};
}

ControlRef WindowModel::control(TextView name) const { return control(control_named(name)); }

ControlRef WindowModel::find_tagged_control(std::int32_t tag) {
  const auto defs = window_definition();
  for (std::size_t i = 0; i < defs.size(); ++i) {
    // The first control in definition order whose tag value matches wins.
    if (tag_value(defs[i].tag) == tag) return control(static_cast<ControlIndex>(i));
  }
  // abort_with_report does not return, so no value is needed after it.
  abort_with_report(0, "未找到指定标记的组件", 0, 0);
}

ControlRef WindowModel::raising_control() {
  if (raisers_.empty()) abort_with_report(0, "“取事件组件”命令只能在事件处理子程序中使用", 0, 0);
  // The innermost control an event was raised on, not the control a forwarding chain handed it to.
  return control(raisers_.back());
}

bool WindowModel::forward_events(ControlRef source, std::optional<ControlRef> target) {
  if (source.index == WINDOW) {
    // Forwarding from the window resets all forwarding at once.
    std::fill(forward_.begin(), forward_.end(), NO_CONTROL);
    return true;
  }
  const ControlRef s = control(source.index);
  if (s.index == NO_CONTROL) return false;
  if (!target) {
    forward_[static_cast<std::size_t>(s.index)] = NO_CONTROL;
    return true;
  }
  const ControlRef t = control(target->index);
  // A target must be a real control of the same kind as the source, and never the window.
  if (t.index == NO_CONTROL || t.index == WINDOW || t.kind != s.kind) return false;
  forward_[static_cast<std::size_t>(s.index)] = t.index;
  return true;
}

// ---------------------------------------------------------------- events

HandlerResult WindowModel::raise(ControlIndex control_index, Event event, const KeyArgs& args) {
  if (suppressed_ >= 1 || control(control_index).index == NO_CONTROL) return std::nullopt;
  const ControlKind kind = control(control_index).kind;
  ControlIndex c = control_index;
  // Follow forwarding; a chain can visit each control once at most (no cycles).
  for (std::size_t steps = 0; steps < forward_.size(); ++steps) {
    const ControlIndex next = forward_[static_cast<std::size_t>(c)];
    if (next == NO_CONTROL || control(next).kind != kind) break;
    c = next;
  }
  const Handler& handler = handlers_[static_cast<std::size_t>(c)][event_slot(event)];
  if (!handler) return std::nullopt;
  // Kept as a stack so a handler that raises another event still sees its own control once that
  // inner event returns.
  raisers_.push_back(control_index);
  const HandlerResult result = handler(args);
  raisers_.pop_back();
  return result;
}

void WindowModel::on_picker_changed(ControlIndex picker) {
  // The posted call may outlive the model; the shared calls say whether it closed.
  binding_.post([this, calls = calls_, picker] {
    if (!calls->is_closing()) run_gate(picker);
  });
}

namespace {

// The gate lets a change through when more than this many ms passed since the
// last change notification.
constexpr std::uint32_t GATE_MS = 100;

}  // namespace

void WindowModel::run_gate(ControlIndex picker) {
  const std::uint32_t tick = binding_.tick_ms();
  // Removing any earlier entry first keeps each picker listed once, at the place of its latest
  // change.
  std::erase(dropped_changes_, picker);
  // Unsigned subtraction still gives the right gap when the tick counter wraps. Example: last
  // change at 1000, new one at 1050: 50 is not over 100, so it is dropped and a trailing run set
  // for 101 ms later; a change at 1200 passes.
  if (static_cast<std::uint32_t>(tick - last_change_tick_) > GATE_MS && !change_busy_) {
    raise_changed(picker);
  } else {
    dropped_changes_.push_back(picker);
    schedule_trailing(GATE_MS + 1);
  }
  // Read after any handler has run, so quiet is counted from when its change event finished.
  last_change_tick_ = binding_.tick_ms();
}

void WindowModel::raise_changed(ControlIndex picker) {
  // While set, both the gate and the trailing run defer changes instead of raising a nested one.
  change_busy_ = true;
  raise(picker, Event::ValueChanged);
  change_busy_ = false;
}

void WindowModel::schedule_trailing(std::uint32_t delay_ms) {
  // At most one trailing call is pending; later drops join the same list.
  if (trailing_scheduled_) return;
  trailing_scheduled_ = true;
  binding_.post_after(delay_ms, [this, calls = calls_] {
    if (!calls->is_closing()) run_trailing();
  });
}

// The trailing change: not a change notification, so the gate's own rule (and
// last_change_tick_) stays as the user's changes left it.
void WindowModel::run_trailing() {
  trailing_scheduled_ = false;
  if (dropped_changes_.empty()) return;
  const std::uint32_t quiet = binding_.tick_ms() - last_change_tick_;
  if (quiet <= GATE_MS || change_busy_) {
    // Not quiet yet (a later change came), or a change handler still runs.
    schedule_trailing(quiet <= GATE_MS ? GATE_MS + 1 - quiet : GATE_MS + 1);
    return;
  }
  // Taking the list out before raising means changes dropped during these handlers start a fresh
  // list.
  const std::vector<ControlIndex> pickers = std::move(dropped_changes_);
  dropped_changes_.clear();
  for (const ControlIndex picker : pickers) raise_changed(picker);
}

ControlIndex WindowModel::control_index_of_timer() const {
  // Looked up by name once per process and then cached.
  static const ControlIndex timer = control_named("时钟1");
  return timer;
}

KeyDecision WindowModel::on_key(ControlIndex focused, const KeyArgs& args, KeyTarget target) {
  // Tab moves focus by the model's tab order; Ctrl or Alt with Tab is not treated as Tab.
  if (args.key == KEY_TAB && (args.modifiers & (MOD_CTRL | MOD_ALT)) == 0) {
    const bool backwards = (args.modifiers & MOD_SHIFT) != 0;
    const ControlIndex next = next_tab_stop(focused, backwards);
    if (next != NO_CONTROL) binding_.set_focus(next);
    return backwards ? KeyDecision::FocusPrevious : KeyDecision::FocusNext;
  }
  if (args.key == KEY_ESCAPE && args.modifiers == 0) {
    binding_.close_window();
    return KeyDecision::Close;
  }
  if (target == KeyTarget::OpenList) return KeyDecision::PassOn;
  const HandlerResult result = raise(focused, Event::KeyDown, args);
  // Only an explicit false from a key_down handler swallows the key; no handler or no result
  // passes it on.
  return result.has_value() && !*result ? KeyDecision::Swallow : KeyDecision::PassOn;
}

ControlIndex WindowModel::next_tab_stop(ControlIndex from, bool backwards) const {
  const std::span<const ControlIndex> order = tab_order();
  if (order.empty()) return NO_CONTROL;
  const auto at = std::find(order.begin(), order.end(), from);
  // From a control outside the order, forward starts at the first stop and backward at the last.
  if (at == order.end()) return backwards ? order.back() : order.front();
  const auto n = static_cast<std::ptrdiff_t>(order.size());
  const std::ptrdiff_t pos = at - order.begin();
  // With order {3, 5, 8}: forward from 8 gives (2 + 1) % 3 = 0, that is 3; backward from 3 gives
  // (0 + 2) % 3 = 2, that is 8.
  return order[static_cast<std::size_t>((pos + (backwards ? n - 1 : 1)) % n)];
}

// ---------------------------------------------------------------- operations

void WindowModel::check_kind(ControlRef c, ControlKind kind) const {
  if (c.index == NO_CONTROL || control(c.index).kind != kind) {
    // abort_with_report is not const, hence the cast; code 5 is the type-mismatch report.
    const_cast<WindowModel*>(this)->abort_with_report(5, "数据或数组类型不匹配", 0, 0);
  }
}

Text WindowModel::read_tag(ControlRef c) const {
  // An invalid control reads as an empty tag rather than a report.
  if (control(c.index).index == NO_CONTROL) return Text();
  return Text(window_definition()[static_cast<std::size_t>(c.index)].tag);
}

Text WindowModel::caption(ControlRef label) const {
  check_kind(label, ControlKind::Label);
  return captions_[static_cast<std::size_t>(label.index)];
}

void WindowModel::set_caption(ControlRef label, TextView text) {
  check_kind(label, ControlKind::Label);
  // The binding is given the stored copy, so screen and model hold the same text.
  captions_[static_cast<std::size_t>(label.index)] = text_from_bytes(text);
  binding_.set_caption(label.index, captions_[static_cast<std::size_t>(label.index)]);
}

Text WindowModel::edit_text(ControlRef c) {
  // A combo box is accepted too, reading its field's text; any other kind must be an edit box.
  if (c.kind != ControlKind::ComboBox) check_kind(c, ControlKind::EditBox);
  return binding_.edit_text(c.index).text;
}

std::optional<Text> WindowModel::exact_edit_text(ControlRef c) {
  if (c.kind != ControlKind::ComboBox) check_kind(c, ControlKind::EditBox);
  FieldText field = binding_.edit_text(c.index);
  if (!field.exact) return std::nullopt;
  return std::move(field.text);
}

bool WindowModel::ticked(ControlRef check_box) {
  check_kind(check_box, ControlKind::CheckBox);
  return binding_.ticked(check_box.index);
}

void WindowModel::set_ticked(ControlRef check_box, std::int32_t value) {
  check_kind(check_box, ControlKind::CheckBox);
  // Only exactly 1 ticks the box; any other value, 2 or -1 included, unticks it.
  binding_.set_ticked(check_box.index, value == 1);
}

std::int32_t WindowModel::selected_index(ControlRef combo) {
  check_kind(combo, ControlKind::ComboBox);
  return binding_.selected_index(combo.index);
}

std::int32_t WindowModel::add_item(ControlRef combo, TextView item, std::int32_t /*item_value*/) {
  check_kind(combo, ControlKind::ComboBox);
  TextList& list = items_[static_cast<std::size_t>(combo.index)];
  list.push_back(text_from_bytes(item));
  binding_.add_combo_item(combo.index, list.back());
  // The new item's index: a list that held 3 items returns 3.
  return static_cast<std::int32_t>(list.size()) - 1;
}

void WindowModel::clear_items(ControlRef combo) {
  check_kind(combo, ControlKind::ComboBox);
  items_[static_cast<std::size_t>(combo.index)].clear();
  binding_.clear_combo(combo.index);
}

std::int32_t WindowModel::select_by_text(ControlRef combo, TextView prefix) {
  check_kind(combo, ControlKind::ComboBox);
  // Searches the model's own copy of the items, not the widget, and selects the first item
  // starting with the prefix. No match leaves the selection alone and gives -1.
  const TextList& list = items_[static_cast<std::size_t>(combo.index)];
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (starts_with_ignoring_case(list[i], prefix)) {
      binding_.select_combo_item(combo.index, static_cast<std::int32_t>(i));
      return static_cast<std::int32_t>(i);
    }
  }
  return -1;
}

const TextList& WindowModel::items(ControlRef combo) const {
  check_kind(combo, ControlKind::ComboBox);
  return items_[static_cast<std::size_t>(combo.index)];
}

TimeValue WindowModel::picker_value(ControlRef picker) {
  check_kind(picker, ControlKind::DatePicker);
  PickerFields f = binding_.picker(picker.index);
  // Fields are clamped first so the conversion below has a value to return.
  clamp_fields(f.year, f.month, f.day, f.hour, f.minute, f.second);
  return *fields_to_time(f.year, f.month, f.day, f.hour, f.minute, f.second);
}

void WindowModel::set_picker_value(ControlRef picker, TimeValue value) {
  check_kind(picker, ControlKind::DatePicker);
  // Zero or NaN stands for "now".
  if (value == 0 || std::isnan(value)) value = current_time(clock_);
  const std::optional<CalendarFields> f = time_to_fields(value);
  if (!f) return;  // outside the range: the picker keeps its value
  binding_.set_picker(picker.index, PickerFields{f->year, f->month, f->day, f->hour, f->minute, f->second});
}

void WindowModel::set_picker_format(ControlRef picker, TextView format) {
  check_kind(picker, ControlKind::DatePicker);
  binding_.set_picker_format(picker.index, format);
}

void WindowModel::set_timer_period(std::int32_t period_ms) {
  // A negative period becomes 0, which the binding is given like any other period.
  if (period_ms < 0) period_ms = 0;
  if (period_ms == timer_period_) return;  // a running timer keeps its rhythm
  timer_period_ = period_ms;
  binding_.set_timer(period_ms);
}

// ---------------------------------------------------------------- workers

void WindowModel::start_worker(std::function<void()> fn) {
  std::shared_ptr<Calls> calls = calls_;
  {
    std::lock_guard<std::mutex> lock(calls->mutex);
    if (calls->closing) return;
    // Counted before the thread exists, so shut_down cannot miss a worker that is just starting.
    ++calls->workers;
  }
  auto finished = [calls] {
    {
      std::lock_guard<std::mutex> lock(calls->mutex);
      --calls->workers;
    }
    calls->changed.notify_all();
  };
  try {
    // Detached; the lambda keeps its own reference to Calls, which outlives the model if needed.
    std::thread([fn = std::move(fn), finished] {
      fn();
      finished();
    }).detach();
  } catch (const std::system_error&) {
    // Creating the thread failed: the count is undone so shutdown does not wait for a worker that
    // never ran.
    finished();  // no thread: this refresh is skipped, the next tick tries again
  }
}

bool WindowModel::on_window_thread(const std::function<void()>& fn) {
  Calls::Pending pending{&fn};
  {
    std::lock_guard<std::mutex> lock(calls_->mutex);
    if (calls_->closing) return false;
    calls_->queue.push_back(&pending);
  }
  // One serve is posted per request; a serve may drain several, and later ones find the queue
  // empty and return.
  binding_.post([calls = calls_] { calls->serve(); });
  std::unique_lock<std::mutex> lock(calls_->mutex);
  // Waits for a call only the window thread runs, so calling this on the window thread would wait
  // forever.
  calls_->changed.wait(lock, [&] { return pending.done; });
  return pending.ran;
}

std::int32_t WindowModel::active_workers() {
  std::lock_guard<std::mutex> lock(calls_->mutex);
  return calls_->workers;
}

void WindowModel::wait_workers_idle(const std::function<void()>& pump) {
  for (;;) {
    // Requests arrive as posted calls, not as notifications, so pumping is retried at least every
    // millisecond.
    pump();
    std::unique_lock<std::mutex> lock(calls_->mutex);
    if (calls_->workers == 0) return;
    calls_->changed.wait_for(lock, std::chrono::milliseconds(1));
  }
}

// ---------------------------------------------------------------- report

void WindowModel::abort_with_report(std::int32_t code, TextView message, std::int32_t routine,
                                    std::int32_t position) {
  // Keeps handlers from running while the modal error box runs its own event loop.
  ++suppressed_;
  const Text text = runtime_error_report_text(code, message, routine, position);
  binding_.show_error_box("错误", text);
  shut_down();
  // The exit code is -1 as promised in the header; shut_down has already run the exit routines.
  binding_.end_process(-1);
  std::_Exit(-1);  // a binding's end_process never returns; this keeps the promise anyway
}

}  // namespace tc
