// The interval's day figure: the day count from one time to another, rounded to
// two decimal places as the interval calculator shows it.
#pragma once

#include "time/time.h"

namespace tc {

// t1 - t2 in days (both clamped into the valid range first), rounded to two
// decimal places, halves away from zero.
double day_count_to_hundredths(TimeValue t1, TimeValue t2);

}  // namespace tc
