// The interval's day figure.
#include "text/day_count.h"

#include "text/value.h"

namespace tc {

double day_count_to_hundredths(TimeValue t1, TimeValue t2) {
  return round_to_places(time_difference(t1, t2, UNIT_DAY), 2);
}

}  // namespace tc
