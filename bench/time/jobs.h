// The jobs the time benchmark measures, each done by the time core and by a
// std::chrono baseline given the same job: the same inputs, the same clamping of
// values into 0100-01-01 .. 9999-12-31, the same validation and the same result.
// A job runs `calls` calls over the shared samples; every result goes through
// benchmark::DoNotOptimize so none is optimised away.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tc_bench {

// The unit code as the program gets it, from the user at run time: read through
// DoNotOptimize so neither side can specialise on a constant.
std::int32_t opaque_unit(std::int32_t unit);

void core_time_to_fields(std::size_t calls);
void core_fields_to_time(std::size_t calls);
void core_time_difference(std::size_t calls, std::int32_t unit);
void core_add_to_time(std::size_t calls, std::int32_t unit);

void chrono_time_to_fields(std::size_t calls);
void chrono_fields_to_time(std::size_t calls);
void chrono_time_difference(std::size_t calls, std::int32_t unit);
void chrono_add_to_time(std::size_t calls, std::int32_t unit);

}  // namespace tc_bench
