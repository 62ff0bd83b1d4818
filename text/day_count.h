// The interval's day figure: the day count from one time to another, rounded to
// two decimal places as the interval calculator shows it.
#pragma once

#include <cstdint>

#include "time/time.h"

namespace tc {

// seconds / 86400 rounded to two decimal places, halves away from zero, exactly:
// the rounding is done on the whole seconds in integers, so an exact half at the
// third decimal rounds away from zero at any size (a double day count of several
// hundred thousand days cannot hold the half exactly). The result is the double
// nearest to that two-place decimal; a negative count that rounds to zero gives
// negative zero (shown as 0).
double seconds_to_day_hundredths(std::int64_t seconds);

// The figure for t1 - t2 (both clamped into the valid range and taken to whole
// seconds first).
double day_count_to_hundredths(TimeValue t1, TimeValue t2);

}  // namespace tc
