// The interval's day figure, rounded in integers.
#include "text/day_count.h"

namespace tc {

double seconds_to_day_hundredths(std::int64_t seconds) {
  // Hundredths of a day are 864 seconds: the count is |seconds| / 864 rounded,
  // a remainder of half of 864 or more rounding up. |seconds| stays below 2^39
  // for times of the valid range; any int64 but the lowest is taken here.
  const std::uint64_t magnitude =
      seconds < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(seconds) : static_cast<std::uint64_t>(seconds);
  const std::uint64_t hundredths = magnitude / 864 + (magnitude % 864 >= 432 ? 1 : 0);
  // Correctly rounded division: the double nearest the decimal (exact text under
  // "%.13g" while the count has at most 13 digits, about 10^11 days).
  const double days = static_cast<double>(hundredths) / 100.0;
  return seconds < 0 ? -days : days;
}

double day_count_to_hundredths(TimeValue t1, TimeValue t2) { return seconds_to_day_hundredths(seconds_between(t1, t2)); }

}  // namespace tc
