// Random whole-second times across the whole range, the same for every job, with
// their fields (made independently of the core) and the amounts moved by.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace tc_bench {

inline constexpr std::int64_t FIRST_SECOND = -657434LL * 86400;  // 0100-01-01
inline constexpr std::int64_t LAST_SECOND = 2958465LL * 86400;   // 9999-12-31
inline constexpr std::size_t SAMPLES = 4096;                     // a power of two
inline constexpr double TIME_MIN = -657434.0;
inline constexpr double TIME_MAX = 2958465.0;

// TimeValue encoding of a whole-second count (day n, fraction f: n + f or n - f).
inline double encode(std::int64_t s) {
  const std::int64_t day = s >= 0 ? s / 86400 : -((-s + 86399) / 86400);
  const double f = static_cast<double>(s - day * 86400) / 86400.0;
  return day >= 0 ? static_cast<double>(day) + f : static_cast<double>(day) - f;
}

inline const std::vector<std::int64_t>& sample_seconds() {
  static const std::vector<std::int64_t> s = [] {
    std::mt19937_64 rng(99);
    std::uniform_int_distribution<std::int64_t> pick(FIRST_SECOND + 86400, LAST_SECOND);
    std::vector<std::int64_t> out(SAMPLES);
    for (std::int64_t& x : out) x = pick(rng);
    return out;
  }();
  return s;
}

inline const std::vector<double>& sample_times() {
  static const std::vector<double> v = [] {
    std::vector<double> out;
    for (std::int64_t s : sample_seconds()) out.push_back(encode(s));
    return out;
  }();
  return v;
}

struct SampleFields {
  std::int32_t year, month, day, hour, minute, second;
};

// Fields of the samples by a civil-from-days conversion of days since 0000-03-01.
inline const std::vector<SampleFields>& sample_fields() {
  static const std::vector<SampleFields> f = [] {
    std::vector<SampleFields> out;
    for (std::int64_t s : sample_seconds()) {
      const std::int64_t day = s >= 0 ? s / 86400 : -((-s + 86399) / 86400);
      const std::int64_t tod = s - day * 86400;
      const std::int64_t z = day + 693899;  // days since 0000-03-01 (1899-12-30 is day 693899)
      const std::int64_t era = z / 146097;
      const std::int64_t doe = z - era * 146097;
      const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
      const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
      const std::int64_t mp = (5 * doy + 2) / 153;
      const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
      const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
      const std::int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
      out.push_back({static_cast<std::int32_t>(y), static_cast<std::int32_t>(m), static_cast<std::int32_t>(d),
                     static_cast<std::int32_t>(tod / 3600), static_cast<std::int32_t>(tod / 60 % 60),
                     static_cast<std::int32_t>(tod % 60)});
    }
    return out;
  }();
  return f;
}

// The amount of call i: -128..127, never constant.
inline std::int32_t sample_amount(std::size_t i) { return static_cast<std::int32_t>(i & 255) - 128; }

}  // namespace tc_bench
