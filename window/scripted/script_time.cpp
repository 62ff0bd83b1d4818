/*
 * Keeps a script's time, which moves only when the driver calls advance. It holds a millisecond
 * time line, a wall clock built on that line and guarded by a mutex for readers on other threads,
 * a repeating timer and a list of delayed calls. advance runs the timer ticks and delayed calls
 * that come due one at a time, in time order. Before each one it moves the time line and the clock
 * to that moment, and it settles after each. Calls posted while one runs are found on the next
 * pass. tick and timer_due report the time line shifted by a fixed start.
 */
#include "window/scripted/script_time.h"

#include <algorithm>

#include "time/time.h"

namespace tc {
namespace {

// Where the tick starts: like an uptime, far from the change gate's zero start.
constexpr std::uint64_t TICK_START_MS = 10'000'000;

}  // namespace

ScriptTime::ScriptTime() { set_clock(to_whole_seconds(current_time())); }

void ScriptTime::set_clock(std::int64_t whole_seconds) {
  std::lock_guard<std::mutex> lock(clock_mutex_);
  clock_start_ = whole_seconds;
  clock_elapsed_ms_ = 0;
}

std::optional<ClockReading> ScriptTime::read() const {
  std::int64_t seconds;
  std::int32_t ms;
  {
    std::lock_guard<std::mutex> lock(clock_mutex_);
    // The clock is the whole-second start plus the elapsed milliseconds; for example, 2500 ms
    // elapsed adds 2 seconds and leaves 500 ms.
    seconds = clock_start_ + static_cast<std::int64_t>(clock_elapsed_ms_ / 1000);
    ms = static_cast<std::int32_t>(clock_elapsed_ms_ % 1000);
  }
  const std::optional<CalendarFields> f = time_to_fields(from_whole_seconds(seconds));
  if (!f) return std::nullopt;
  return ClockReading{f->year, f->month, f->day, f->hour, f->minute, f->second, ms};
}

std::uint32_t ScriptTime::tick() const { return static_cast<std::uint32_t>(TICK_START_MS + now_ms_); }

std::uint32_t ScriptTime::timer_due() const { return static_cast<std::uint32_t>(TICK_START_MS + timer_due_); }

void ScriptTime::set_timer(std::int32_t period_ms) {
  // A negative period counts as a stop. The next tick comes one period from now, and the fresh
  // order makes it run before any delayed call set later for the same millisecond.
  timer_period_ = std::max(period_ms, 0);
  timer_due_ = now_ms_ + static_cast<std::uint64_t>(timer_period_);
  timer_order_ = next_order_++;
}

void ScriptTime::post_after(std::uint32_t delay_ms, std::function<void()> call) {
  delayed_.push_back({now_ms_ + delay_ms, next_order_++, std::move(call)});
}

void ScriptTime::move_to(std::uint64_t ms) {
  {
    std::lock_guard<std::mutex> lock(clock_mutex_);
    clock_elapsed_ms_ += ms - now_ms_;
  }
  now_ms_ = ms;
}

void ScriptTime::advance(std::uint32_t ms, const std::function<void()>& fire_timer,
                         const std::function<void()>& settle) {
  const std::uint64_t end = now_ms_ + ms;
  for (;;) {
    // The earliest delayed call; what runs may post more, so look again each time.
    const auto next = std::min_element(delayed_.begin(), delayed_.end(), [](const Delayed& a, const Delayed& b) {
      return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    const bool have_call = next != delayed_.end() && next->due <= end;
    const bool have_tick = timer_period_ > 0 && timer_due_ <= end;
    if (!have_call && !have_tick) break;
    // The timer wins a tie only when it was set or last rescheduled before the call was posted.
    const bool tick_first =
        have_tick && (!have_call || timer_due_ < next->due || (timer_due_ == next->due && timer_order_ < next->order));
    if (tick_first) {
      move_to(timer_due_);
      // The next tick is one period after the moment just fired, so ticks keep their rhythm even
      // when settle takes long.
      timer_due_ += static_cast<std::uint64_t>(timer_period_);
      timer_order_ = next_order_++;
      if (fire_timer) fire_timer();
    } else {
      move_to(next->due);
      // The call is moved out and erased before it runs: it may post more calls, and pushing to
      // delayed_ would invalidate next.
      const std::function<void()> call = std::move(next->call);
      delayed_.erase(next);
      call();
    }
    if (settle) settle();
  }
  // The time line always ends exactly ms later, even when nothing came due.
  move_to(end);
}

}  // namespace tc
