// The script drivers' time: the timer's rhythm, delayed calls in time order, and
// the clock moving with the tick.
#include <gtest/gtest.h>

#include <string>

#include "window/scripted/script_time.h"

namespace tc {
namespace {

TEST(ScriptTime, TimerTicksAndDelayedCallsRunInTimeOrderEachAtItsMoment) {
  ScriptTime time;
  time.set_clock(0);  // 1899-12-30 00:00:00
  const std::uint32_t start = time.tick();
  std::string log;
  const auto at = [&](const char* what) {
    log += what;
    log += "@" + std::to_string(time.tick() - start) + " ";
  };
  time.set_timer(100);
  time.post_after(250, [&] { at("b"); });
  time.post_after(100, [&] { at("a"); });  // due with the first timer tick, set after it
  time.post_after(0, [&] {
    at("now");
    time.post_after(30, [&] { at("later"); });  // posted while time moves
  });
  time.advance(250, [&] { at("tick"); }, [&] { log += "| "; });
  EXPECT_EQ(log, "now@0 | later@30 | tick@100 | a@100 | tick@200 | b@250 | ");
  EXPECT_EQ(time.tick() - start, 250u);
  EXPECT_EQ(time.read()->second, 0);
  EXPECT_EQ(time.read()->millisecond, 250);
  // Stopped, the timer stays silent; restarted, it ticks a period later.
  log.clear();
  time.set_timer(0);
  time.advance(1000, [&] { at("tick"); }, {});
  EXPECT_EQ(log, "");
  time.set_timer(300);
  time.advance(599, [&] { at("tick"); }, {});
  EXPECT_EQ(log, "tick@1550 ");
  EXPECT_EQ(time.read()->second, 1);
  EXPECT_EQ(time.read()->millisecond, 849);
}

}  // namespace
}  // namespace tc
