/*
 * Keeps a script time as a start second plus a base on the steady clock, guarded by one mutex.
 * read adds the milliseconds elapsed since the base, rounded to the nearest second, and turns the
 * sum into calendar fields. set fixes both values; rebase and align_second move only the base.
 */
#include "programs/real_time_clock.h"

#include <chrono>

#include "time/time.h"

namespace tc {
namespace {

std::int64_t monotonic_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

void RealTimeScriptClock::set(std::int64_t whole_seconds) {
  std::lock_guard<std::mutex> lock(mutex_);
  start_ = whole_seconds;
  base_ms_ = monotonic_ms();
}

void RealTimeScriptClock::rebase(std::int64_t ms_ago) {
  std::lock_guard<std::mutex> lock(mutex_);
  base_ms_ = monotonic_ms() - ms_ago;
}

void RealTimeScriptClock::align_second(std::int64_t ms_ago) {
  std::lock_guard<std::mutex> lock(mutex_);
  const std::int64_t at = monotonic_ms() - ms_ago;
  // Rounds the elapsed time at the tick to whole seconds and puts the base exactly that many
  // seconds before it: 2600 ms elapsed gives 3, so the base moves 400 ms earlier.
  const std::int64_t seconds = (at - base_ms_ + 500) / 1000;
  base_ms_ = at - seconds * 1000;
}

std::int64_t RealTimeScriptClock::elapsed_ms() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return monotonic_ms() - base_ms_;
}

std::optional<ClockReading> RealTimeScriptClock::read() const {
  std::int64_t seconds;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    seconds = start_ + (monotonic_ms() - base_ms_ + 500) / 1000;
  }
  const std::optional<CalendarFields> f = time_to_fields(from_whole_seconds(seconds));
  // A second count that has no calendar fields gives no reading.
  if (!f) return std::nullopt;
  return ClockReading{f->year, f->month, f->day, f->hour, f->minute, f->second, 0};
}

}  // namespace tc
