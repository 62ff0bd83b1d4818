// The calendar over the whole range against the independent calendar of
// reference_calendar.h: fields and their inverse, differences in every unit,
// antisymmetry, fixed-length moves that land where the seconds say, and month and
// year moves clamped to the target month's end and the years 100..9999. Any
// double and any 32-bit amount and unit code go in as well.
#include <cmath>
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "fuzz/reference_calendar.h"
#include "time/time.h"

namespace {

using tc_fuzz::take_any_double;
using tc_fuzz::take_int32;
using tc_ref::i64;

// Compares bit patterns rather than using ==, so the result must be the identical double: -0.0 and
// 0.0 differ, and a NaN matches only the same NaN.
bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Inside the valid range: the first and the last day hold only their midnight.
bool in_range(i64 s) { return s == tc_ref::FIRST_SECOND || (s >= tc_ref::FIRST_SECOND + 86400 && s <= tc_ref::LAST_SECOND); }

// A whole-second time in the range: anywhere, near day zero, or near an end.
i64 take_seconds(FuzzedDataProvider& in) {
  i64 s;
  // Three cases aim at the edges: the first 40 days, the last 40 days, and 40 days either side of
  // day zero. The fourth case picks anywhere.
  switch (in.ConsumeIntegralInRange<int>(0, 3)) {
    case 0: s = tc_ref::FIRST_SECOND + in.ConsumeIntegralInRange<i64>(0, 40 * 86400); break;
    case 1: s = tc_ref::LAST_SECOND - in.ConsumeIntegralInRange<i64>(0, 40 * 86400); break;
    case 2: s = in.ConsumeIntegralInRange<i64>(-40 * 86400, 40 * 86400); break;
    default: s = in.ConsumeIntegralInRange<i64>(tc_ref::FIRST_SECOND, tc_ref::LAST_SECOND); break;
  }
  // Cases 0 and 3 can land inside the first day after its midnight, which in_range rejects; such a
  // draw falls back to FIRST_SECOND.
  return in_range(s) ? s : tc_ref::FIRST_SECOND;
}

void check_fields(i64 s) {
  const double v = tc_ref::encode(s);
  FUZZ_CHECK(same_bits(tc::from_whole_seconds(s), v), "encoding of %lld", static_cast<long long>(s));
  FUZZ_CHECK(tc::to_whole_seconds(v) == s, "seconds of %a", v);
  const auto f = tc::time_to_fields(v);
  FUZZ_CHECK(f.has_value(), "no fields for %a", v);
  const tc_ref::Fields r = tc_ref::fields_of_seconds(s);
  FUZZ_CHECK(f->year == r.year && f->month == r.month && f->day == r.day && f->hour == r.hour &&
                 f->minute == r.minute && f->second == r.second && f->day_of_week == r.day_of_week &&
                 f->day_of_year == r.day_of_year,
             "fields of %lld: %d-%d-%d %d:%d:%d wd %d yd %d", static_cast<long long>(s), f->year, f->month, f->day,
             f->hour, f->minute, f->second, f->day_of_week, f->day_of_year);
  // Composing the core's own fields must reproduce the exact bits, so fields and composition
  // invert each other.
  const auto back = tc::fields_to_time(f->year, f->month, f->day, f->hour, f->minute, f->second);
  FUZZ_CHECK(back && same_bits(*back, v), "fields of %a do not compose back", v);
  FUZZ_CHECK(tc::year_of(v) == r.year, "year of %a", v);
}

void check_pair(i64 a, i64 b) {
  const double va = tc_ref::encode(a), vb = tc_ref::encode(b);
  const i64 diff = a - b;
  const tc_ref::Fields fa = tc_ref::fields_of_seconds(a), fb = tc_ref::fields_of_seconds(b);
  FUZZ_CHECK(tc::seconds_between(va, vb) == diff, "seconds between %lld and %lld", static_cast<long long>(a),
             static_cast<long long>(b));
  // Week boundaries: whole weeks of whole days, plus the boundary the rest crosses.
  i64 weeks = diff / 86400 / 7;
  // Truncating division counts whole weeks, and a leftover that crosses a week start adds one:
  // diff 10 days with fb.day_of_week 6 and fa.day_of_week 2 gives 1 + 1 = 2.
  if (diff > 0 && fa.day_of_week < fb.day_of_week) ++weeks;
  if (diff < 0 && fb.day_of_week < fa.day_of_week) --weeks;
  // Indexed by unit code 1..8 (years, quarters, months, weeks, days, hours, minutes, seconds). For
  // quarters, 2024-11 against 2023-02 gives 4 * 1 + 10 / 3 - 1 / 3 = 7. Hours truncate toward
  // zero, so -5400 s is -1.
  const double expected[9] = {0,
                              static_cast<double>(fa.year - fb.year),
                              static_cast<double>(4 * (fa.year - fb.year) + (fa.month - 1) / 3 - (fb.month - 1) / 3),
                              static_cast<double>(12 * (fa.year - fb.year) + fa.month - fb.month),
                              static_cast<double>(weeks),
                              0,  // days: checked through the seconds below
                              static_cast<double>(diff / 3600),
                              static_cast<double>(diff / 60),
                              static_cast<double>(diff)};
  for (std::int32_t unit = 1; unit <= 8; ++unit) {
    const double d = tc::time_difference(va, vb, unit);
    const double back = tc::time_difference(vb, va, unit);
    FUZZ_CHECK(d == -back, "unit %d not antisymmetric for %lld, %lld", unit, static_cast<long long>(a),
               static_cast<long long>(b));
    if (unit == tc::UNIT_DAY) {
      // Days come back as a fraction that is not always exact in binary, so they are compared
      // after scaling to seconds and rounding: 3600 s gives about 0.0416667, which rounds back to
      // 3600.
      FUZZ_CHECK(std::llround(d * 86400) == diff, "days %a for %lld s", d, static_cast<long long>(diff));
    } else {
      FUZZ_CHECK(d == expected[unit], "unit %d: %a for %lld - %lld", unit, d, static_cast<long long>(a),
                 static_cast<long long>(b));
    }
  }
  // start + the difference in seconds = end.
  if (diff >= INT32_MIN && diff <= INT32_MAX) {
    // This runs only when diff fits the int32 amount: moving b by diff seconds must land exactly
    // on a.
    const double moved = tc::add_to_time(vb, tc::UNIT_SECOND, static_cast<std::int32_t>(diff));
    FUZZ_CHECK(tc::to_whole_seconds(moved) == a, "%lld + %lld s", static_cast<long long>(b), static_cast<long long>(diff));
  }
  FUZZ_CHECK((tc::to_linear_days(va) < tc::to_linear_days(vb)) == (a < b), "linear days out of order");
}

void check_move(i64 s, std::int32_t unit, std::int32_t amount) {
  const double v = tc_ref::encode(s);
  const double moved = tc::add_to_time(v, unit, amount);
  if (amount == 0) {
    FUZZ_CHECK(same_bits(moved, v), "amount 0 changed %a", v);
    return;
  }
  // Mirrors the clamp of the unit code: -5 counts as 1 (years) and 1000 as 8 (seconds).
  const std::int32_t code = unit < 1 ? 1 : (unit > 8 ? 8 : unit);
  i64 expected;
  if (code <= 3) {
    const tc_ref::Fields f = tc_ref::fields_of_seconds(s);
    i64 year = f.year, month = f.month;
    if (code == 1) {
      year += amount;
    } else {
      // Quarters move three months. floor_div borrows a year for a negative offset: month 2 moved
      // by -3 months gives m = -2, so the year drops by 1 and the month becomes 11.
      const i64 m = month - 1 + i64{amount} * (code == 2 ? 3 : 1);
      year += tc_ref::floor_div(m, 12);
      month = m - tc_ref::floor_div(m, 12) * 12 + 1;
    }
    // The year is held in 100..9999 before the month length is read, so the day is fitted to the
    // clamped year.
    year = year < 100 ? 100 : (year > 9999 ? 9999 : year);
    const i64 length = tc_ref::month_length(year, month);
    // The day is held to the target month's length: January 31 of 2023 moved by one month lands on
    // February 28, and the time of day is kept.
    expected = tc_ref::seconds_of(year, month, f.day < length ? f.day : length, f.hour, f.minute, f.second);
  } else {
    static constexpr i64 unit_seconds[] = {604800, 86400, 3600, 60, 1};
    // Fixed-length units are scaled in 64 bits and indexed from code 4; INT32_MAX weeks would
    // overflow 32 bits but not i64.
    expected = s + i64{amount} * unit_seconds[code - 4];
  }
  FUZZ_CHECK(tc::to_whole_seconds(moved) == expected, "%lld moved by %d of unit %d: %a", static_cast<long long>(s),
             amount, unit, moved);
}

// Loose fields: composing succeeds exactly for a valid date and time, and the
// clamp brings any six integers to one.
void check_loose_fields(std::int32_t y, std::int32_t mo, std::int32_t d, std::int32_t h, std::int32_t mi,
                        std::int32_t s) {
  const bool valid = y >= 0 && y <= 9999 && mo >= 1 && mo <= 12 && d >= 1 && d <= tc_ref::month_length(y, mo) &&
                     h >= 0 && h <= 23 && mi >= 0 && mi <= 59 && s >= 0 && s <= 59;
  const auto v = tc::fields_to_time(y, mo, d, h, mi, s);
  FUZZ_CHECK(v.has_value() == valid, "fields %d-%d-%d %d:%d:%d", y, mo, d, h, mi, s);
  if (valid) FUZZ_CHECK(same_bits(*v, tc_ref::encode(tc_ref::seconds_of(y, mo, d, h, mi, s))), "value of fields");
  const auto pin = [](std::int32_t x, std::int32_t lo, std::int32_t hi) { return x < lo ? lo : (x > hi ? hi : x); };
  std::int32_t cy = y, cmo = mo, cd = d, ch = h, cmi = mi, cs = s;
  tc::clamp_fields(cy, cmo, cd, ch, cmi, cs);
  // The year is pinned before the month length is read, so a date such as 0-02-29 is held to the
  // length of February in year 100, not in year 0.
  const std::int32_t ey = pin(y, 100, 9999), emo = pin(mo, 1, 12);
  // The day is first pinned to 1..31 and then to the month's length: 2023-02-31 becomes
  // 2023-02-28.
  const auto ed = static_cast<std::int32_t>(std::min<i64>(pin(d, 1, 31), tc_ref::month_length(ey, emo)));
  FUZZ_CHECK(cy == ey && cmo == emo && cd == ed && ch == pin(h, 0, 23) && cmi == pin(mi, 0, 59) && cs == pin(s, 0, 59),
             "clamp of %d-%d-%d %d:%d:%d", y, mo, d, h, mi, s);
}

// Any double at all: no undefined behaviour, the range rules hold.
void check_any_value(double x, double y, std::int32_t unit, std::int32_t amount) {
  const bool inside = x >= tc::TIME_MIN && x <= tc::TIME_MAX;
  FUZZ_CHECK(tc::time_to_fields(x).has_value() == inside, "fields of %a", x);
  const double c = tc::clamp_time(x);
  // A clamped value lies in the range, and a value already inside passes through bit for bit.
  FUZZ_CHECK(c >= tc::TIME_MIN && c <= tc::TIME_MAX && (!inside || same_bits(c, x)), "clamp of %a", x);
  const double d = tc::time_difference(x, y, unit);
  // Even for NaN or infinite inputs, and for unit codes outside 1..8, the difference must be
  // finite and must negate exactly when the arguments swap.
  FUZZ_CHECK(std::isfinite(d), "difference of %a and %a", x, y);
  FUZZ_CHECK(d == -tc::time_difference(y, x, unit), "antisymmetry of %a and %a in unit %d", x, y, unit);
  const double moved = tc::add_to_time(x, unit, amount);
  if (amount == 0) {
    FUZZ_CHECK(same_bits(moved, x), "amount 0 changed %a", x);
  } else if (unit <= tc::UNIT_MONTH) {
    // Calendar moves keep the date in 0100-01-01 .. 9999-12-31.
    FUZZ_CHECK(moved >= tc::TIME_MIN - 1 && moved < tc::TIME_MAX + 1, "%a moved by %d of unit %d: %a", x, amount,
               unit, moved);
  } else {
    FUZZ_CHECK(std::isfinite(moved), "%a moved by %d of unit %d", x, amount, unit);
  }
  (void)tc::year_of(x);
  (void)tc::to_linear_days(x);
  (void)tc::from_linear_days(x);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const i64 a = take_seconds(in);
  // b is either another chosen time or within 800000 s (about 9.3 days) of a. That can fall
  // outside the range, in which case in_range below skips the pair checks.
  const i64 b = in.ConsumeBool() ? take_seconds(in) : a + in.ConsumeIntegralInRange<i64>(-800000, 800000);
  const std::int32_t unit = take_int32(in);
  const std::int32_t amount = take_int32(in);
  std::int32_t loose[6];
  for (std::int32_t& field : loose) field = take_int32(in);
  const double x = take_any_double(in);
  const double y = take_any_double(in);

  check_fields(a);
  if (in_range(b)) {
    check_fields(b);
    check_pair(a, b);
  }
  check_move(a, unit, amount);
  // Month moves are checked again whatever unit was drawn, so the day clamp at month ends is
  // reached often.
  check_move(a, tc::UNIT_MONTH, amount);
  check_loose_fields(loose[0], loose[1], loose[2], loose[3], loose[4], loose[5]);
  // The second set keeps a real year and masks the hour to 0..31 and the minute and second to
  // 0..63. The fields then sit near validity, with values just past 23 or 59 still possible.
  check_loose_fields(static_cast<std::int32_t>(tc_ref::fields_of_seconds(a).year), loose[1], loose[2], loose[3] & 31,
                     loose[4] & 63, loose[5] & 63);
  check_any_value(x, y, unit, amount);
  // y is replaced by a's encoded time, so one argument always lies inside the range.
  check_any_value(x, tc_ref::encode(a), unit, amount);
  return 0;
}
