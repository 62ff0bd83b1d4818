// An independent calendar for the fuzz targets, written plainly from the
// Gregorian rules (cumulative month tables and a year search), sharing nothing
// with the core's arithmetic, and the TimeValue encoding from its definition.
#pragma once

#include <cstdint>

namespace tc_ref {

using i64 = std::int64_t;

inline bool is_leap(i64 year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

inline i64 month_length(i64 year, i64 month) {
  static constexpr i64 days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && is_leap(year) ? 29 : days[month - 1];
}

// Days from 0001-01-01 to year-month-day, for years from -399 on: the year is
// moved on by one 400-year cycle (146097 days) so every count stays positive.
inline i64 days_from_epoch(i64 year, i64 month, i64 day) {
  static constexpr i64 before_month[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  const i64 y = year + 400 - 1;  // whole years before this one, one cycle on
  i64 n = y * 365 + y / 4 - y / 100 + y / 400;
  n += before_month[month - 1] + (month > 2 && is_leap(year) ? 1 : 0);
  return n + day - 1 - 146097;
}

// Day number of a date: days after 1899-12-30.
inline i64 day_number(i64 year, i64 month, i64 day) { return days_from_epoch(year, month, day) - days_from_epoch(1899, 12, 30); }

struct Fields {
  i64 year, month, day, hour, minute, second, day_of_week, day_of_year;
};

inline i64 floor_div(i64 a, i64 b) { return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0); }

// Fields of a whole-second count since 1899-12-30 00:00:00 (years 1..9999).
inline Fields fields_of_seconds(i64 seconds) {
  const i64 n = floor_div(seconds, 86400);
  const i64 time_of_day = seconds - n * 86400;
  const i64 k = n + days_from_epoch(1899, 12, 30);  // days since 0001-01-01
  i64 year = k / 366 + 1;                            // never past the true year
  while (days_from_epoch(year + 1, 1, 1) <= k) ++year;
  i64 month = 1;
  while (month < 12 && days_from_epoch(year, month + 1, 1) <= k) ++month;
  Fields f{};
  f.year = year;
  f.month = month;
  f.day = k - days_from_epoch(year, month, 1) + 1;
  f.hour = time_of_day / 3600;
  f.minute = time_of_day / 60 % 60;
  f.second = time_of_day % 60;
  f.day_of_week = ((n % 7) + 7 + 6) % 7 + 1;  // day 0 was a Saturday (7); 1 = Sunday
  f.day_of_year = k - days_from_epoch(year, 1, 1) + 1;
  return f;
}

// The TimeValue of day n and a time of day: n + f, or n - f before day zero.
inline double encode(i64 seconds) {
  const i64 n = floor_div(seconds, 86400);
  const double f = static_cast<double>(seconds - n * 86400) / 86400.0;
  return n >= 0 ? static_cast<double>(n) + f : static_cast<double>(n) - f;
}

inline i64 seconds_of(i64 year, i64 month, i64 day, i64 hour, i64 minute, i64 second) {
  return day_number(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
}

constexpr i64 FIRST_SECOND = -657434LL * 86400;  // 0100-01-01 00:00:00
constexpr i64 LAST_SECOND = 2958465LL * 86400;   // 9999-12-31 00:00:00

}  // namespace tc_ref
