// A window put on a script's time: every operation goes to the window it wraps,
// except the tick, the calls posted for later and the timer, which run on the
// ScriptTime the driver moves. The Qt and Win32 script drivers and the Qt tests
// run the window model over it, so the change gate and the countdown see the
// script's milliseconds, not the machine's.
#pragma once

#include "window/forwarding_binding.h"
#include "window/scripted/script_time.h"

namespace tc {

class ScriptTimeBinding final : public ForwardingBinding {
 public:
  ScriptTimeBinding(Binding& window, ScriptTime& time) : ForwardingBinding(window), time_(time) {}

  void set_timer(std::int32_t period_ms) override { time_.set_timer(period_ms); }
  void post_after(std::uint32_t delay_ms, std::function<void()> call) override {
    time_.post_after(delay_ms, std::move(call));
  }
  std::uint32_t tick_ms() override { return time_.tick(); }

 private:
  ScriptTime& time_;
};

}  // namespace tc
