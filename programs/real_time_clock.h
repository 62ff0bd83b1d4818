// The wall clock of a script run on a real window, where real time passes: the
// script's time plus the real time since it was set (or since the window
// started), rounded to the nearest second. A countdown tick comes about a whole
// period after that base, so it reads whole seconds with half a second of margin
// either side. Safe on any thread.
#pragma once

#include <cstdint>
#include <mutex>

#include "time/clock.h"

namespace tc {

class RealTimeScriptClock final : public ClockSource {
 public:
  void set(std::int64_t whole_seconds);  // the script's time, from now on
  void rebase(std::int64_t ms_ago = 0);  // the same time, counted from ms_ago
  // The moment ms_ago (a timer tick) becomes the start of a whole second of this
  // clock: the clock moves by less than half a second, and reads that tick's second
  // for the half second after it.
  void align_second(std::int64_t ms_ago);
  std::optional<ClockReading> read() const override;
  std::int64_t elapsed_ms() const;  // real time since the base

 private:
  mutable std::mutex mutex_;
  std::int64_t start_ = 0;
  std::int64_t base_ms_ = 0;
};

}  // namespace tc
