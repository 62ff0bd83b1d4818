// Time as a script driver keeps it: the wall clock the program reads, the window's
// millisecond tick, the window timer's rhythm and the calls posted for later, all
// still until the driver moves them on. Every window a script drives (the scripted
// one, the Qt one) runs on it, so a script's timing edges hold to the millisecond
// however slowly the machine runs the script.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "time/clock.h"

namespace tc {

class ScriptTime final : public ClockSource {
 public:
  ScriptTime();  // the wall clock starts at the real current time

  // The wall clock (read from any thread): starts again at this many whole seconds.
  void set_clock(std::int64_t whole_seconds);
  std::optional<ClockReading> read() const override;

  // What a binding asks of it, on the window thread.
  std::uint32_t tick() const;  // milliseconds, wrapping at 2^32
  // Starts (period > 0) or stops (0) the timer; the first tick comes a period later.
  void set_timer(std::int32_t period_ms);
  std::int32_t timer_period() const { return timer_period_; }
  std::uint32_t timer_due() const;  // the tick at which the timer fires next
  void post_after(std::uint32_t delay_ms, std::function<void()> call);

  // The driver: moves time on by ms. Each timer tick and delayed call that comes
  // due on the way stops the tick and the clock at its own moment and runs there
  // (fire_timer for a timer tick, the call itself otherwise), followed by settle;
  // they run in time order, those due at the same moment in the order they were
  // set. Either function may be empty.
  void advance(std::uint32_t ms, const std::function<void()>& fire_timer, const std::function<void()>& settle);

 private:
  struct Delayed {
    std::uint64_t due;    // ms on the driver's time line
    std::uint64_t order;  // when it was set, for ties
    std::function<void()> call;
  };

  void move_to(std::uint64_t ms);

  mutable std::mutex clock_mutex_;  // the clock is read by worker threads
  std::int64_t clock_start_ = 0;    // whole seconds
  std::uint64_t clock_elapsed_ms_ = 0;
  std::uint64_t now_ms_ = 0;        // the driver's time line, from 0
  std::int32_t timer_period_ = 0;
  std::uint64_t timer_due_ = 0;
  std::uint64_t timer_order_ = 0;
  std::uint64_t next_order_ = 0;
  std::vector<Delayed> delayed_;
};

}  // namespace tc
