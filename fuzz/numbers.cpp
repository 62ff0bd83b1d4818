// The number conversions and numeric helpers with any arguments, the ends of the
// 32-bit range included: integers read from any bytes against a reading written
// here, decimals written against the C library's "%.13g", the integer helpers
// against an fmod-based low-32-bit reference, and rounding against its bounds.
#include <cinttypes>
#include <cmath>
#include <string>

#include "fuzz/fuzz_support.h"
#include "fuzz/reference_text.h"
#include "text/day_count.h"
#include "text/value.h"

namespace {

using tc_fuzz::take_any_double;
using tc_fuzz::take_int32;

// Folded, blanks skipped, one sign, digits; wraps modulo 2^32.
std::int32_t reference_integer(std::string_view bytes) {
  const std::string s = tc_ref::fold(bytes);
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || (s[i] >= 9 && s[i] <= 13))) ++i;
  int sign = 1;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) sign = s[i++] == '-' ? -1 : 1;
  std::uint64_t value = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) value = (value * 10 + static_cast<std::uint64_t>(s[i] - '0')) & 0xFFFFFFFFu;
  if (sign < 0) value = (0x100000000u - value) & 0xFFFFFFFFu;
  return static_cast<std::int32_t>(value >= 0x80000000u ? static_cast<std::int64_t>(value) - 0x100000000 : static_cast<std::int64_t>(value));
}

// Low 32 bits of the integer part, 0 when it does not fit 64 bits: by fmod, exact
// in doubles, so no integer conversion can overflow here.
std::int32_t reference_low32(double x) {
  if (!(std::fabs(x) < 9223372036854775808.0)) return 0;
  double r = std::fmod(std::trunc(x), 4294967296.0);
  if (r < 0) r += 4294967296.0;
  if (r >= 2147483648.0) r -= 4294967296.0;
  return static_cast<std::int32_t>(r);
}

// "%.13g" from the C library, the exponent widened to three digits, no sign on zero.
std::string printf_decimal(double x) {
  if (x == 0) return "0";
  if (std::isnan(x)) return "nan";
  if (std::isinf(x)) return x < 0 ? "-inf" : "inf";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.13g", x);
  std::string s = buffer;
  const std::size_t e = s.find('e');
  if (e != std::string::npos && s.size() - (e + 2) < 3) s.insert(e + 2, 1, '0');
  return s;
}

void check_rounding(double x, std::int32_t places) {
  const double r = tc::round_to_places(x, places);
  if (std::isnan(x)) {
    FUZZ_CHECK(std::isnan(r), "round %a at %d: %a", x, places, r);
    return;
  }
  FUZZ_CHECK(!std::isnan(r), "round %a at %d gave NaN", x, places);
  FUZZ_CHECK(std::signbit(r) == std::signbit(x), "round %a at %d: %a changed sign", x, places, r);
  if (!std::isfinite(x) || !std::isfinite(r)) return;
  // Within half a unit of the last place kept (with room for the 1e-12 bias and
  // the rounding of the scaling), once the unit is a finite double.
  const double unit = std::pow(10.0, -static_cast<double>(places));
  if (std::isfinite(unit) && unit > 0) {
    const double slack = 4 * (std::nextafter(std::fabs(x), INFINITY) - std::fabs(x)) + 2e-12 * unit;
    FUZZ_CHECK(std::fabs(r - x) <= 0.5 * unit * (1 + 1e-12) + slack, "round %a at %d: %a is too far", x, places, r);
  } else if (places < 0) {
    FUZZ_CHECK(r == 0, "round %a at %d: %a, not zero", x, places, r);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const std::int32_t i = take_int32(in);
  const std::int32_t places = take_int32(in);
  const double x = take_any_double(in);
  const double y = take_any_double(in);
  const double z = take_any_double(in);
  const auto seconds = in.ConsumeIntegral<std::int64_t>();
  const std::vector<char> bytes = in.ConsumeRemainingBytes<char>();
  const std::string_view text = tc_fuzz::view(bytes);

  const std::int32_t read = tc::text_to_integer(text);
  FUZZ_CHECK(read == reference_integer(text), "read %d", read);
  FUZZ_CHECK(tc::value_to_integer(tc::Text(text)) == tc::text_to_integer(tc::text_from_bytes(text)), "value of text");

  char printed[16];
  std::snprintf(printed, sizeof printed, "%" PRId32, i);
  FUZZ_CHECK(tc::value_to_text(i) == printed, "integer %d", i);
  for (double d : {x, y, static_cast<double>(i), static_cast<double>(seconds)}) {
    const std::string shown = tc::value_to_text(d);
    FUZZ_CHECK(shown == printf_decimal(d), "decimal %a: %s", d, shown.c_str());
    FUZZ_CHECK(tc::value_to_integer(d) == reference_low32(d), "integer of %a", d);
  }

  for (double d : {x, y, static_cast<double>(i) / 1000, static_cast<double>(seconds % 100000000) / 86400}) {
    check_rounding(d, places);
    check_rounding(d, i);
    check_rounding(d, 2);
  }

  // Truncation: toward zero, or one further from zero when within 1e-12 of the
  // next whole number.
  for (double d : {x, y, static_cast<double>(seconds) / 86400}) {
    const std::int32_t t = tc::truncate_with_tolerance(d);
    if (!std::isfinite(d)) {
      FUZZ_CHECK(t == 0, "truncate %a: %d", d, t);
      continue;
    }
    const double whole = std::trunc(d);
    const double next = whole + (d > 0 ? 1 : -1);
    const double gap = std::fabs(next - d);  // exact while |d| < 2^52
    if (std::fabs(d) < 4503599627370496.0 && gap < 0.99e-12) {
      FUZZ_CHECK(t == reference_low32(next), "truncate %a: %d", d, t);
    } else if (std::fabs(d) >= 4503599627370496.0 || gap > 1.01e-12) {
      FUZZ_CHECK(t == reference_low32(whole), "truncate %a: %d", d, t);
    }
  }

  // Division to whole numbers: each step the integer part of the quotient.
  if (y != 0 && z != 0) {
    const double q = tc::divide_to_whole(x, {y, z});
    const double expected = std::trunc(std::trunc(x / y) / z);
    FUZZ_CHECK((std::isnan(q) && std::isnan(expected)) || q == expected, "%a / %a / %a: %a", x, y, z, q);
    FUZZ_CHECK(std::isnan(q) || std::isinf(q) || q == std::trunc(q), "%a not whole", q);
  }

  const double a = tc::abs_decimal(x);
  FUZZ_CHECK(std::isnan(x) ? std::isnan(a) : (a == std::fabs(x) && (x != 0 || std::signbit(a) == std::signbit(x))),
             "abs %a: %a", x, a);

  // The interval's day figure from any whole-second count, against 128-bit
  // integers: hundredths = round(|s| / 864), halves up, signed.
  const double figure = tc::seconds_to_day_hundredths(seconds);
  const __int128 magnitude = seconds < 0 ? -static_cast<__int128>(seconds) : static_cast<__int128>(seconds);
  const __int128 hundredths = (2 * magnitude + 864) / (2 * 864);
  const double expected = static_cast<double>(hundredths) / 100.0;
  FUZZ_CHECK(figure == (seconds < 0 ? -expected : expected) && std::signbit(figure) == (seconds < 0),
             "day figure of %lld: %a", static_cast<long long>(seconds), figure);
  return 0;
}
