// The time text: any bytes through the parser against a reading of the rule
// written here (on the text folded by the reference fold), and every valid time
// formatted, compared with the fields written by printf, and parsed back to
// itself.
#include <array>
#include <cstring>
#include <optional>
#include <string>

#include "fuzz/fuzz_support.h"
#include "fuzz/reference_calendar.h"
#include "fuzz/reference_text.h"
#include "text/time_text.h"

namespace {

using tc_fuzz::hex;
using tc_ref::i64;

// The unit characters in code page 936: 年 月 日 时 分 秒.
constexpr const char* UNIT_CHARACTERS[6] = {"\xC4\xEA", "\xD4\xC2", "\xC8\xD5", "\xCA\xB1", "\xB7\xD6", "\xC3\xEB"};

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Six numbers in a fixed order (4 digits for the year, 2 for the rest), one
// separator place after each of the first five, then the end or 秒; the numbers
// must be a valid date and time with a year from 100 on.
std::optional<i64> reference_parse(std::string_view bytes) {
  const std::string s = tc_ref::fold(bytes);
  if (s.empty()) return std::nullopt;
  std::size_t p = 0;
  i64 numbers[6] = {};
  for (int k = 0; k < 6; ++k) {
    const std::size_t most = k == 0 ? 4 : 2;
    std::size_t digits = 0;
    while (digits < most && p < s.size() && s[p] >= '0' && s[p] <= '9') {
      numbers[k] = numbers[k] * 10 + (s[p] - '0');
      ++p;
      ++digits;
    }
    if (k == 5 || p == s.size()) continue;
    const std::string_view singles = k == 2 ? "/-:. " : "/-:.";
    if (singles.find(s[p]) != std::string_view::npos) {
      ++p;
    } else if (s.compare(p, 2, UNIT_CHARACTERS[k]) == 0) {
      p += 2;
    }
  }
  if (p != s.size() && s.compare(p, 2, UNIT_CHARACTERS[5]) != 0) return std::nullopt;
  const auto [y, mo, d, h, mi, sec] = numbers;
  if (y < 100 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > tc_ref::month_length(y, mo) || h > 23 || mi > 59 ||
      sec > 59) {
    return std::nullopt;
  }
  return tc_ref::seconds_of(y, mo, d, h, mi, sec);
}

// "%d年%d月%d日" and then the time in the shortest of its three forms.
std::string reference_format(i64 seconds) {
  const tc_ref::Fields f = tc_ref::fields_of_seconds(seconds);
  char buffer[64];
  int n = std::snprintf(buffer, sizeof buffer, "%lld\xC4\xEA%lld\xD4\xC2%lld\xC8\xD5", static_cast<long long>(f.year),
                        static_cast<long long>(f.month), static_cast<long long>(f.day));
  const auto room = [&] { return sizeof buffer - static_cast<std::size_t>(n); };
  if (f.second != 0) {
    std::snprintf(buffer + n, room(), "%lld\xCA\xB1%lld\xB7\xD6%lld\xC3\xEB", static_cast<long long>(f.hour),
                  static_cast<long long>(f.minute), static_cast<long long>(f.second));
  } else if (f.minute != 0) {
    std::snprintf(buffer + n, room(), "%lld\xCA\xB1%lld\xB7\xD6", static_cast<long long>(f.hour),
                  static_cast<long long>(f.minute));
  } else if (f.hour != 0) {
    std::snprintf(buffer + n, room(), "%lld\xCA\xB1", static_cast<long long>(f.hour));
  }
  return buffer;
}

void check_time(i64 seconds) {
  const double v = tc_ref::encode(seconds);
  const std::string text = tc::format_time_text(v);
  // Formatting clamps: past 9999-12-31 00:00:00 is that midnight, and so is any
  // time of day on 0100-01-01 (below the range) that first midnight.
  i64 shown_seconds = seconds > tc_ref::LAST_SECOND ? tc_ref::LAST_SECOND : seconds;
  if (shown_seconds < tc_ref::FIRST_SECOND + 86400) shown_seconds = tc_ref::FIRST_SECOND;
  FUZZ_CHECK(text == reference_format(shown_seconds), "format of %lld: %s", static_cast<long long>(seconds),
             hex(text).c_str());
  const auto back = tc::parse_time_text(text);
  FUZZ_CHECK(back && same_bits(*back, tc_ref::encode(shown_seconds)), "%s does not parse back",
             hex(text).c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // The parser reads the fuzzer's own block: a read past its end is caught.
  const auto parsed = tc::parse_time_text(bytes);
  const auto expected = reference_parse(bytes);
  FUZZ_CHECK(parsed.has_value() == expected.has_value(), "%s: parsed %d, expected %d", hex(bytes).c_str(),
             parsed.has_value(), expected.has_value());
  if (parsed) {
    FUZZ_CHECK(same_bits(*parsed, tc_ref::encode(*expected)), "%s: %a", hex(bytes).c_str(), *parsed);
    check_time(*expected);  // the parsed time formatted and parsed back
  }
  const double value = tc::value_to_time(tc::Value(tc::Text(bytes)));
  FUZZ_CHECK(same_bits(value, parsed.value_or(tc::TIME_MIN)), "value_to_time of %s", hex(bytes).c_str());

  // A time from the first bytes, anywhere in the range or on a day's edges.
  FuzzedDataProvider in(data, size);
  i64 seconds = in.ConsumeIntegralInRange<i64>(tc_ref::FIRST_SECOND, tc_ref::LAST_SECOND);
  switch (in.ConsumeIntegralInRange<int>(0, 3)) {
    case 1: seconds = tc_ref::floor_div(seconds, 60) * 60; break;
    case 2: seconds = tc_ref::floor_div(seconds, 3600) * 3600; break;
    case 3: seconds = tc_ref::floor_div(seconds, 86400) * 86400; break;
    default: break;
  }
  if (seconds < tc_ref::FIRST_SECOND) seconds += 86400;
  check_time(seconds);
  return 0;
}
