// The time core beside a std::chrono baseline doing the same job (jobs.h),
// measured in alternating pairs: each repetition times the core and the baseline
// back to back on the same job, in turn first, and takes their ratio, so a burst of
// load from other processes falls on both sides of a pair rather than on one
// benchmark. Prints per job the median CPU ns per call of each side and the
// ratio's minimum, median and maximum over the repetitions.
// Usage: time_bench [REPETITIONS] [MILLISECONDS_PER_SIDE]   (default 15 and 40)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "bench/time/jobs.h"
#include "time/time.h"

namespace {

using Job = void (*)(std::size_t calls, std::int32_t unit);

struct Pair {
  const char* name;
  Job core;
  Job baseline;
  std::int32_t unit;
};

// Adapters for the jobs that take no unit.
void core_to_fields(std::size_t n, std::int32_t) { tc_bench::core_time_to_fields(n); }
void chrono_to_fields(std::size_t n, std::int32_t) { tc_bench::chrono_time_to_fields(n); }
void core_from_fields(std::size_t n, std::int32_t) { tc_bench::core_fields_to_time(n); }
void chrono_from_fields(std::size_t n, std::int32_t) { tc_bench::chrono_fields_to_time(n); }

// Process CPU seconds of one run of a job.
double cpu_seconds(Job job, std::size_t calls, std::int32_t unit) {
  const std::clock_t start = std::clock();
  job(calls, unit);
  return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  const double side_seconds = (argc > 2 ? std::max(1, std::atoi(argv[2])) : 40) / 1000.0;
  const Pair pairs[] = {
      {"time_to_fields", core_to_fields, chrono_to_fields, 0},
      {"fields_to_time", core_from_fields, chrono_from_fields, 0},
      {"time_difference month", tc_bench::core_time_difference, tc_bench::chrono_time_difference, tc::UNIT_MONTH},
      {"time_difference day", tc_bench::core_time_difference, tc_bench::chrono_time_difference, tc::UNIT_DAY},
      {"time_difference second", tc_bench::core_time_difference, tc_bench::chrono_time_difference, tc::UNIT_SECOND},
      {"add_to_time month", tc_bench::core_add_to_time, tc_bench::chrono_add_to_time, tc::UNIT_MONTH},
      {"add_to_time second", tc_bench::core_add_to_time, tc_bench::chrono_add_to_time, tc::UNIT_SECOND},
  };
  std::printf("%d repetitions, about %.0f ms a side; CPU ns per call (medians), ratio core / std::chrono\n",
              repetitions, side_seconds * 1000);
  std::printf("%-24s %10s %10s %8s %8s %8s\n", "job", "core", "chrono", "min", "median", "max");
  for (const Pair& p : pairs) {
    // Calls per side: enough for side_seconds of the slower side, from a warm-up.
    std::size_t calls = 1 << 14;
    double warm = std::max(cpu_seconds(p.core, calls, p.unit), cpu_seconds(p.baseline, calls, p.unit));
    while (warm < side_seconds / 8) {
      calls *= 2;
      warm = std::max(cpu_seconds(p.core, calls, p.unit), cpu_seconds(p.baseline, calls, p.unit));
    }
    calls = static_cast<std::size_t>(static_cast<double>(calls) * side_seconds / warm);
    std::vector<double> core_ns, chrono_ns, ratios;
    for (int r = 0; r < repetitions; ++r) {
      double core = 0, chrono = 0;
      if (r % 2 == 0) {
        core = cpu_seconds(p.core, calls, p.unit);
        chrono = cpu_seconds(p.baseline, calls, p.unit);
      } else {
        chrono = cpu_seconds(p.baseline, calls, p.unit);
        core = cpu_seconds(p.core, calls, p.unit);
      }
      core_ns.push_back(core * 1e9 / static_cast<double>(calls));
      chrono_ns.push_back(chrono * 1e9 / static_cast<double>(calls));
      ratios.push_back(core / chrono);
    }
    std::printf("%-24s %10.2f %10.2f %8.3f %8.3f %8.3f\n", p.name, median(core_ns), median(chrono_ns),
                *std::min_element(ratios.begin(), ratios.end()), median(ratios),
                *std::max_element(ratios.begin(), ratios.end()));
    std::fflush(stdout);
  }
  return 0;
}
