// Answers the day-figure checker: each input line "a b" (whole seconds since
// 1899-12-30 00:00:00, both in the valid range) gets the interval's day figure
// for the later picker at a and the earlier at b, as the window shows it.
#include <cstdio>
#include <string>

#include "text/day_count.h"
#include "text/value.h"
#include "time/time.h"

int main() {
  long long a = 0, b = 0;
  std::string out;
  while (std::scanf("%lld %lld", &a, &b) == 2) {
    out = tc::value_to_text(tc::day_count_to_hundredths(tc::from_whole_seconds(a), tc::from_whole_seconds(b)));
    std::printf("%s\n", out.c_str());
  }
  return 0;
}
