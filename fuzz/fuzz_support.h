// What every fuzz target shares: the failed-property report and the ways of
// drawing arguments from the fuzzer's bytes. A failed check prints the property
// and the values involved, then aborts, which libFuzzer reports as a finding and
// saves with the input that caused it.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#define FUZZ_CHECK(condition, ...)                                                        \
  do {                                                                                    \
    if (!(condition)) {                                                                   \
      std::fprintf(stderr, "property failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
      std::fprintf(stderr, __VA_ARGS__);                                                  \
      std::fputc('\n', stderr);                                                           \
      std::abort();                                                                       \
    }                                                                                     \
  } while (0)

namespace tc_fuzz {

// A 32-bit argument: often one of the edges of the range (where overflow hides),
// often a small number (where the rules' own cases are), otherwise any.
inline std::int32_t take_int32(FuzzedDataProvider& in) {
  constexpr std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t highest = std::numeric_limits<std::int32_t>::max();
  switch (in.ConsumeIntegralInRange<int>(0, 3)) {
    case 0:
      return in.PickValueInArray({lowest, lowest + 1, -2, -1, 0, 1, 2, 3, highest - 1, highest});
    case 1:
      return in.ConsumeIntegralInRange<std::int32_t>(-40, 40);
    default:
      return in.ConsumeIntegral<std::int32_t>();
  }
}

// A double from any bit pattern: NaNs, infinities, subnormals and both zeros too.
inline double take_any_double(FuzzedDataProvider& in) {
  const auto bits = in.ConsumeIntegral<std::uint64_t>();
  double x;
  static_assert(sizeof x == sizeof bits);
  __builtin_memcpy(&x, &bits, sizeof x);
  return x;
}

// Bytes in a heap block of exactly their size, so AddressSanitizer catches a read
// one past the end (a std::string would hide it behind its terminator).
inline std::vector<char> take_bytes(FuzzedDataProvider& in, std::size_t most) {
  return in.ConsumeBytes<char>(in.ConsumeIntegralInRange<std::size_t>(0, most));
}

inline std::string_view view(const std::vector<char>& bytes) { return {bytes.data(), bytes.size()}; }

// Every byte as \xHH, for the report of a failed property.
inline std::string hex(std::string_view s) {
  std::string out;
  char digits[8];
  for (char c : s) {
    std::snprintf(digits, sizeof digits, "\\x%02X", static_cast<unsigned char>(c));
    out += digits;
  }
  return out;
}

}  // namespace tc_fuzz
