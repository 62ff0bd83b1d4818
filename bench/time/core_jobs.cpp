// The time core's side of each job.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/time/jobs.h"
#include "bench/time/samples.h"
#include "time/time.h"

namespace tc_bench {

// Passing the copy through DoNotOptimize makes the compiler treat the unit as unknown, so neither
// side's handling of it can be folded for a constant argument.
std::int32_t opaque_unit(std::int32_t unit) {
  benchmark::DoNotOptimize(unit);
  return unit;
}

void core_time_to_fields(std::size_t calls) {
  const auto& v = sample_times();
  // Masking with SAMPLES - 1 wraps the index over the 4096 samples, because SAMPLES is a power of
  // two; call 4097 reads sample 1.
  for (std::size_t i = 0; i < calls; ++i) benchmark::DoNotOptimize(tc::time_to_fields(v[i & (SAMPLES - 1)]));
}

void core_fields_to_time(std::size_t calls) {
  const auto& f = sample_fields();
  for (std::size_t i = 0; i < calls; ++i) {
    const SampleFields& c = f[i & (SAMPLES - 1)];
    benchmark::DoNotOptimize(tc::fields_to_time(c.year, c.month, c.day, c.hour, c.minute, c.second));
  }
}

void core_time_difference(std::size_t calls, std::int32_t unit) {
  const auto& v = sample_times();
  unit = opaque_unit(unit);
  for (std::size_t i = 0; i < calls; ++i) {
    // Each time is paired with the next sample, and the last sample wraps back to sample 0.
    benchmark::DoNotOptimize(tc::time_difference(v[i & (SAMPLES - 1)], v[(i + 1) & (SAMPLES - 1)], unit));
  }
}

void core_add_to_time(std::size_t calls, std::int32_t unit) {
  const auto& v = sample_times();
  unit = opaque_unit(unit);
  for (std::size_t i = 0; i < calls; ++i) {
    benchmark::DoNotOptimize(tc::add_to_time(v[i & (SAMPLES - 1)], unit, sample_amount(i)));
  }
}

}  // namespace tc_bench
