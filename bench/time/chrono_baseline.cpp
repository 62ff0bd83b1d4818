// The std::chrono side of each job: the standard library's calendar given the
// time core's whole job (unit codes clamped into 1..8, equal or NaN inputs giving
// 0, values clamped into the range first, the same validation and results), so
// the ratio measures the arithmetic, not a difference in what is done. ASCII
// literals only: <chrono> is compiled with a UTF-8 execution charset.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <optional>

#include "bench/time/jobs.h"
#include "bench/time/samples.h"

namespace tc_bench {
namespace {

using namespace std::chrono;

// 1899-12-30 on the system clock's day count.
constexpr sys_days DAY_ZERO = sys_days{year{1899} / December / 30};

double clamp_value(double v) {
  if (!(v <= TIME_MAX)) return TIME_MAX;  // above, or NaN
  return v < TIME_MIN ? TIME_MIN : v;
}

std::int32_t clamp_unit(std::int32_t unit) { return unit < 1 ? 1 : (unit > 8 ? 8 : unit); }

// The value's linear day count in whole seconds, rounded, through chrono.
seconds to_seconds(double v) {
  const double linear = v >= 0 ? v : 2 * std::ceil(v) - v;
  return round<seconds>(duration<double, days::period>(linear));
}

struct Fields {
  year_month_day date;
  hh_mm_ss<seconds> time;
  unsigned weekday;
  int day_of_year;
};

Fields fields_of(seconds since_day_zero) {
  const sys_seconds s = DAY_ZERO + since_day_zero;
  const sys_days day = floor<days>(s);
  const year_month_day ymd{day};
  return {ymd, hh_mm_ss<seconds>{s - day}, weekday{day}.c_encoding() + 1,
          static_cast<int>((day - sys_days{ymd.year() / January / 1}).count()) + 1};
}

double compose(sys_days day, seconds time_of_day) {
  const auto n = (day - DAY_ZERO).count();
  const double fraction = static_cast<double>(time_of_day.count()) / 86400.0;
  return n >= 0 ? static_cast<double>(n) + fraction : static_cast<double>(n) - fraction;
}

std::optional<Fields> time_to_fields(double v) {
  if (!(v >= TIME_MIN && v <= TIME_MAX)) return std::nullopt;
  return fields_of(to_seconds(v));
}

std::optional<double> fields_to_time(const SampleFields& c) {
  const year_month_day date{year{c.year}, month{static_cast<unsigned>(c.month)}, day{static_cast<unsigned>(c.day)}};
  if (c.year < 0 || c.year > 9999 || c.month < 1 || c.day < 1 || !date.ok() || c.hour < 0 || c.hour > 23 ||
      c.minute < 0 || c.minute > 59 || c.second < 0 || c.second > 59) {
    return std::nullopt;
  }
  return compose(sys_days{date}, hours{c.hour} + minutes{c.minute} + seconds{c.second});
}

double time_difference(double t1, double t2, std::int32_t unit) {
  unit = clamp_unit(unit);
  if (t1 == t2 || std::isnan(t1) || std::isnan(t2)) return 0.0;
  const seconds a = to_seconds(clamp_value(t1)), b = to_seconds(clamp_value(t2));
  if (unit == 3) {
    const year_month_day x = fields_of(a).date, y = fields_of(b).date;
    return 12.0 * (int(x.year()) - int(y.year())) + (double(unsigned(x.month())) - double(unsigned(y.month())));
  }
  if (unit == 5) return static_cast<double>((a - b).count()) / 86400.0;
  return static_cast<double>((a - b).count());
}

double add_to_time(double t, std::int32_t unit, std::int32_t amount) {
  unit = clamp_unit(unit);
  if (amount == 0) return t;
  const seconds start = to_seconds(clamp_value(t));
  if (unit == 3) {
    const Fields f = fields_of(start);
    // Months from year 0, the year held in 100..9999, the day held to the month.
    const long long m = static_cast<long long>(int(f.date.year())) * 12 + unsigned(f.date.month()) - 1 + amount;
    const long long y = m >= 0 ? m / 12 : (m - 11) / 12;
    const auto target_month = month{static_cast<unsigned>(m - y * 12 + 1)};
    const year target_year{static_cast<int>(y < 100 ? 100 : (y > 9999 ? 9999 : y))};
    year_month_day moved = target_year / target_month / f.date.day();
    if (!moved.ok()) moved = target_year / target_month / last;
    return compose(sys_days{moved}, f.time.to_duration());
  }
  return encode((start + seconds{amount}).count());
}

}  // namespace

void chrono_time_to_fields(std::size_t calls) {
  const auto& v = sample_times();
  for (std::size_t i = 0; i < calls; ++i) benchmark::DoNotOptimize(time_to_fields(v[i & (SAMPLES - 1)]));
}

void chrono_fields_to_time(std::size_t calls) {
  const auto& f = sample_fields();
  for (std::size_t i = 0; i < calls; ++i) benchmark::DoNotOptimize(fields_to_time(f[i & (SAMPLES - 1)]));
}

void chrono_time_difference(std::size_t calls, std::int32_t unit) {
  const auto& v = sample_times();
  unit = opaque_unit(unit);
  for (std::size_t i = 0; i < calls; ++i) {
    benchmark::DoNotOptimize(time_difference(v[i & (SAMPLES - 1)], v[(i + 1) & (SAMPLES - 1)], unit));
  }
}

void chrono_add_to_time(std::size_t calls, std::int32_t unit) {
  const auto& v = sample_times();
  unit = opaque_unit(unit);
  for (std::size_t i = 0; i < calls; ++i) {
    benchmark::DoNotOptimize(add_to_time(v[i & (SAMPLES - 1)], unit, sample_amount(i)));
  }
}

}  // namespace tc_bench
