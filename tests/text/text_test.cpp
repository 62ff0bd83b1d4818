// Byte texts, the time text and number conversion: the rules' own cases, named.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <random>

#include "text/day_count.h"
#include "text/runtime_error.h"
#include "text/text.h"
#include "text/time_text.h"
#include "text/value.h"
#include "tests/support/cp936_print.h"

namespace tc {
namespace {

using test::readable;

// Builds a TimeValue from calendar fields by dereferencing the result of fields_to_time, so every
// call here must pass fields that function accepts; hour, minute and second default to zero.
TimeValue at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) { return *fields_to_time(y, mo, d, h, mi, s); }

TEST(TextOps, CompareLengthJoinLeftRight) {
  EXPECT_EQ(text_compare("", ""), 0);
  // Comparison answers -1, 0 or 1; an empty text sorts before any other, and a proper prefix sorts
  // before the longer text, as "ab" does before "abc".
  EXPECT_EQ(text_compare("", "0"), -1);
  EXPECT_EQ(text_compare("0", ""), 1);
  // 0xB5 against 'z', 0x7A: the answer is 1 only if a byte above 0x7F counts as large.
  EXPECT_EQ(text_compare("\xB5", "z"), 1);  // unsigned byte order
  EXPECT_EQ(text_compare("ab", "abc"), -1);
  // Length counts bytes: the two characters here take two bytes each, giving 4.
  EXPECT_EQ(text_length("目标"), 4);
  EXPECT_TEXT_EQ(text_join({"", ""}), "");
  EXPECT_TEXT_EQ(text_join({"a", "", "目标", "c"}), "a目标c");
  EXPECT_TEXT_EQ(text_join({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}), "12345678910");
  // The string_view holds a, a zero byte and b, so only a is kept before c is appended.
  EXPECT_TEXT_EQ(text_join({std::string_view("a\0b", 3), "c"}), "ac");  // a text ends at a zero byte
  EXPECT_TEXT_EQ(text_left("abc", 0), "");
  // A negative count gives the empty text just as zero does, and a count past the end, 9 here,
  // takes the whole text.
  EXPECT_TEXT_EQ(text_left("abc", -2), "");
  EXPECT_TEXT_EQ(text_left("abc", 9), "abc");
  EXPECT_TEXT_EQ(text_right("0-12", 2), "12");
  // A count larger than the text returns it whole: 5 on the two bytes of "05".
  EXPECT_TEXT_EQ(text_right("05", 5), "05");
}

TEST(TextOps, FindStepsOverTwoByteCharacters) {
  // Positions are 1-based byte positions: "=" is the fifth byte of "name=value", so 5; a missing
  // needle or an empty haystack gives -1.
  EXPECT_EQ(text_find("name=value", "="), 5);
  EXPECT_EQ(text_find("name", "="), -1);
  EXPECT_EQ(text_find("", "="), -1);
  EXPECT_EQ(text_find("=x", "="), 1);
  // 0xB5 0x3D is one character: its trail byte is "=" but never matches.
  EXPECT_EQ(text_find("\xB5=", "="), -1);
  // The first = is the trail byte of the pair that 0xB5 starts, so it is skipped; the scan resumes
  // after the pair and finds the second = at byte 4.
  EXPECT_EQ(text_find("\xB5=a=", "="), 4);
  // A needle of one character's trail byte and the next's lead byte.
  EXPECT_EQ(text_find("\xC4\xEA\xD4\xC2", "\xEA\xD4"), -1);
  EXPECT_EQ(text_find("\xC4", "x"), -1);  // lone lead byte at the end
  // The optional third argument is a 1-based start: 0 and negative starts search from the first
  // byte, and a start past the end gives -1.
  EXPECT_EQ(text_find("a=b", "=", 0), 2);
  EXPECT_EQ(text_find("a=b", "=", -3), 2);
  EXPECT_EQ(text_find("a=b", "=", 9), -1);
  // With the fourth argument true, the lower-case b matches the B at byte 2.
  EXPECT_EQ(text_find("aB", "b", std::nullopt, true), 2);
}

TEST(TextOps, ReplaceAt) {
  // Arguments are the text, a 1-based start byte, a byte count and the inserted text: bytes 1 to
  // 4, the two two-byte characters at the front, become "1选中".
  EXPECT_TEXT_EQ(text_replace_at("当前: 第 ", 1, 4, "1选中"), "1选中: 第 ");
  // A start past the end appends, and a negative count deletes nothing, so x goes in before byte 2
  // and all three original bytes stay.
  EXPECT_TEXT_EQ(text_replace_at("abc", 9, 2, "x"), "abcx");
  EXPECT_TEXT_EQ(text_replace_at("abc", 2, -1, "x"), "axbc");
  // Without an inserted text the call only deletes: byte 2, b, goes.
  EXPECT_TEXT_EQ(text_replace_at("abc", 2, 1), "ac");
  EXPECT_TEXT_EQ(text_replace_at("abc", 0, 1, "x"), "xbc");        // start below 1 is the first byte
  EXPECT_TEXT_EQ(text_replace_at("abc", 2, 99, "x"), "ax");        // count cut at the end
  // Replacing bytes 2 and 3 cuts into both two-byte characters, leaving the first one's lead byte
  // and the second one's trail byte on either side of x.
  EXPECT_TEXT_EQ(text_replace_at("年月", 2, 2, "x"), "\xC4x\xC2");  // bytes, not characters
}

TEST(TextOps, Split) {
  // The delimiter matches only at character boundaries; a final delimiter ends the last piece
  // instead of adding an empty one, yet two CR LF pairs in a row still yield the empty line
  // between them.
  struct Case { const char* name; const char* text; TextList pieces; } cases[] = {
      {"empty text", "", {}},
      {"no delimiter", "abc", {"abc"}},
      {"leading delimiter", "\r\nx", {"", "x"}},
      {"final delimiter adds nothing", "a\r\nb\r\n", {"a", "b"}},
      {"empty line then end", "a\r\n\r\n", {"a", ""}},
      {"lone line feeds", "a\nb\n", {"a\nb\n"}},
      {"delimiter inside a character is not one", "\xB5\r\n", {"\xB5\r\n"}},
  };
  for (const Case& c : cases) EXPECT_TEXT_LIST_EQ(text_split(c.text, "\r\n"), c.pieces) << c.name;
  // The third argument caps how many pieces are returned: 2 keeps a and b and drops c, while 0 and
  // negative caps give an empty list.
  EXPECT_TEXT_LIST_EQ(text_split("a,b,c", ",", 2), (TextList{"a", "b"}));
  EXPECT_TEXT_LIST_EQ(text_split("a,b,c", ",", 0), TextList{});
  EXPECT_TEXT_LIST_EQ(text_split("a,b,c", ",", -1), TextList{});
  // An empty delimiter leaves the text whole; with no delimiter given, a comma is used, as the
  // three pieces of "a,,b" show.
  EXPECT_TEXT_LIST_EQ(text_split("a,b", ""), TextList{"a,b"});
  EXPECT_TEXT_LIST_EQ(text_split("a,,b"), (TextList{"a", "", "b"}));
  // 年 is C4 EA: inside B0 C4 | EA it straddles two characters and is no delimiter;
  // after a whole character it is one.
  EXPECT_TEXT_LIST_EQ(text_split("\xB0\xC4\xEA", "年"), TextList{"\xB0\xC4\xEA"});
  // Here 年 starts right after the whole character 日, on a character boundary, so the split gives 日
  // and 月.
  EXPECT_TEXT_LIST_EQ(text_split("日年月", "年"), (TextList{"日", "月"}));
  EXPECT_TEXT_LIST_EQ(text_split("a\xC4", ","), TextList{"a\xC4"});  // lone lead byte at the end
}

TEST(TextOps, FromBytesFoldAndPad) {
  // The bytes are cut at the first zero byte, so a, b, a zero byte and c become "ab".
  EXPECT_TEXT_EQ(text_from_bytes(std::string_view("ab\0c", 4)), "ab");
  // Full-width digits and slashes fold to their ASCII forms, and a two-byte space folds to one
  // space byte, so folding shortens these texts.
  EXPECT_TEXT_EQ(fold_half_width("２０２１／１／１"), "2021/1/1");
  EXPECT_TEXT_EQ(fold_half_width("\xA1\xA1x"), " x");
  EXPECT_TEXT_EQ(fold_half_width("～＊"), "~*");
  EXPECT_TEXT_EQ(fold_half_width("ab\xC4"), "ab");  // trailing lead byte dropped
  EXPECT_TEXT_EQ(fold_half_width("年\xC4"), "年");
  // A lead byte with no trail byte is dropped, whether it follows ASCII, a whole character or
  // nothing at all.
  EXPECT_TEXT_EQ(fold_half_width("\xA3"), "");
  // Pairs outside the folded range keep both bytes, as A3 A0 does, while A3 FE folds to a tilde.
  EXPECT_TEXT_EQ(fold_half_width("\xA3\xA0"), "\xA3\xA0");  // below the full-width block
  EXPECT_TEXT_EQ(fold_half_width("\xA3\xFE"), "~");
  EXPECT_TEXT_EQ(fold_half_width("\xA1\xEE\xA1\xEF"), "**");
  EXPECT_TEXT_EQ(fold_half_width("年"), "年");
  // zero_pad returns exactly the width's last bytes: short texts gain leading zeros and longer
  // ones lose their first bytes, so "123" at 2 is "23" and "-12" at 2 is "12"; "-5" is already two
  // bytes and stays.
  EXPECT_TEXT_EQ(zero_pad("5", 2), "05");
  EXPECT_TEXT_EQ(zero_pad("12", 2), "12");
  EXPECT_TEXT_EQ(zero_pad("7", 3), "007");
  EXPECT_TEXT_EQ(zero_pad("45", 3), "045");
  EXPECT_TEXT_EQ(zero_pad("123", 2), "23");
  EXPECT_TEXT_EQ(zero_pad("-5", 2), "-5");
  EXPECT_TEXT_EQ(zero_pad("-12", 2), "12");
  EXPECT_TEXT_EQ(zero_pad("0", 2), "00");
}

TEST(TimeText, Formats) {
  // Trailing zero units are dropped: a nonzero second forces the full form, otherwise a nonzero
  // minute ends the text at 分, otherwise a nonzero hour ends it at 时, otherwise only the date is
  // written.
  struct Case { const char* name; TimeValue v; const char* text; } cases[] = {
      {"seconds", at(2021, 8, 19, 13, 5, 7), "2021年8月19日13时5分7秒"},
      {"minutes", at(2021, 8, 19, 0, 5), "2021年8月19日0时5分"},
      {"hour", at(2021, 8, 19, 13), "2021年8月19日13时"},
      {"midnight", at(2021, 8, 19), "2021年8月19日"},
      {"seconds after midnight", at(2021, 8, 19, 0, 0, 7), "2021年8月19日0时0分7秒"},
      {"hour and seconds", at(2021, 8, 19, 13, 0, 7), "2021年8月19日13时0分7秒"},
      {"above the range", at(9999, 12, 31, 23, 59, 59), "9999年12月31日"},
      {"below the range", -1e7, "100年1月1日"},
      {"rounded up", at(2021, 8, 19, 12, 34, 56) + 0.6 / 86400, "2021年8月19日12时34分57秒"},
  };
  // Out-of-range times print as the end dates: 23:59:59 on the last day shows the date alone and
  // -1e7 days shows the first day. The last case adds 0.6 s as 0.6/86400 day, so 56.6 s rounds to
  // 57.
  for (const Case& c : cases) EXPECT_TEXT_EQ(format_time_text(c.v), c.text) << c.name;
}

TEST(TimeText, ParsesAcceptedForms) {
  struct Case { const char* name; const char* text; TimeValue v; } cases[] = {
      {"slashes and colons", "2021/1/1 00:00:00", at(2021, 1, 1)},
      {"full time text", "2021年8月19日13时5分7秒", at(2021, 8, 19, 13, 5, 7)},
      {"to minutes", "2021年8月19日13时5分", at(2021, 8, 19, 13, 5)},
      {"to hours", "2021年8月19日13时", at(2021, 8, 19, 13)},
      {"date only", "2021年8月19日", at(2021, 8, 19)},
      {"dashes", "2021-8-19 13:05:07", at(2021, 8, 19, 13, 5, 7)},
      {"dots", "2021.8.19", at(2021, 8, 19)},
      {"digits only", "20210819", at(2021, 8, 19)},
      {"all digits", "20210819130507", at(2021, 8, 19, 13, 5, 7)},
      {"hour and minute", "2021/1/1 12:30", at(2021, 1, 1, 12, 30)},
      {"hour alone", "2021/1/1 1", at(2021, 1, 1, 1)},
      {"unit characters after a space", "2021/1/1 12时30分", at(2021, 1, 1, 12, 30)},
      {"second character at the end", "2021/1/1 12:30:15秒", at(2021, 1, 1, 12, 30, 15)},
      {"anything after 秒", "2021年8月19日13时5分7秒xyz", at(2021, 8, 19, 13, 5, 7)},
      {"colons everywhere", "2021:1:1:1:1:1", at(2021, 1, 1, 1, 1, 1)},
      {"digit limits move digits on", "2021/123/1", at(2021, 12, 3, 1)},
      {"five-digit year", "20211/1/1", at(2021, 1, 1, 1)},
      {"full-width", "２０２１／１／１", at(2021, 1, 1)},
      {"one trailing space", "2021/1/1 ", at(2021, 1, 1)},
      {"year 100", "100/1/1", at(100, 1, 1)},
      {"leap 2020", "2020/2/29", at(2020, 2, 29)},
      {"century leap 2000", "2000/2/29", at(2000, 2, 29)},
      {"above the range", "9999/12/31 23:59:59", at(9999, 12, 31, 23, 59, 59)},
  };
  // Digits past a field's limit start the next field: in "2021/123/1" the month takes 12, the 3
  // becomes the day and the final 1 moves on into the hour; a fifth year digit moves on the same
  // way.
  for (const Case& c : cases) {
    const auto v = parse_time_text(c.text);
    ASSERT_TRUE(v) << c.name;
    EXPECT_EQ(*v, c.v) << c.name;
  }
}

TEST(TimeText, RejectsOtherTexts) {
  // Compared with the accepted forms: two trailing spaces or a leading one fail, dates must exist
  // (2021 and 1900 have no 29 February), fields stop at 23:59:59, and "21" and "0099" are refused
  // as years while "100" is accepted.
  const char* rejected[] = {
      "2021/1/1  ", " 2021/1/1", "2021年8月19日 13时5分7秒", "2021年08月19日 13:05:07", "2021/1/1 12 30",
      "2021年8月19日13时5分7xyz", "2021/1/1 0:0:0.5", "2021//1/1", "2021/1/1T12:00", "2021年8月", "2021",
      "21/8/19", "0099/1/1", "2021/2/29", "1900/2/29", "2021/13/1", "2021/0/1", "2021/1/0", "2021/1/1 24:00:00",
      "2021/1/1 23:60:00", "2021/1/1 23:59:60", "",
  };
  for (const char* text : rejected) EXPECT_FALSE(parse_time_text(text)) << readable(text);
  // A text that is not a valid time gives TIME_MIN, which formats as the first day; a 32-bit
  // integer is not read as a time either.
  EXPECT_EQ(value_to_time(Text("nonsense")), TIME_MIN);
  EXPECT_TEXT_EQ(format_time_text(value_to_time(Text("nonsense"))), "100年1月1日");
  EXPECT_EQ(value_to_time(TimeOf{3e6}), 3e6);  // a time passes unchanged
  EXPECT_EQ(value_to_time(std::int32_t{5}), TIME_MIN);
}

TEST(TimeText, RoundTripOverTheRange) {
  std::mt19937_64 rng(42);
  // Random whole seconds across the whole range must come back unchanged through format and parse.
  const std::int64_t first = to_whole_seconds(TIME_MIN), last = to_whole_seconds(TIME_MAX);
  std::uniform_int_distribution<std::int64_t> pick(first, last);
  for (int i = 0; i < 200000; ++i) {
    // Every tenth value is reduced modulo 3000 days of seconds; C++'s % keeps the dividend's sign,
    // so these land within 3000 days either side of time zero.
    const TimeValue v = from_whole_seconds(i % 10 == 0 ? pick(rng) % (86400 * 3000) : pick(rng));
    const auto back = parse_time_text(format_time_text(v));
    ASSERT_TRUE(back) << readable(format_time_text(v));
    ASSERT_EQ(*back, v) << readable(format_time_text(v));
  }
}

TEST(Numbers, DecimalText) {
  struct Case { const char* name; double v; const char* text; } cases[] = {
      {"tenths sum", 0.1 + 0.2, "0.3"},          {"a third", 1.0 / 3, "0.3333333333333"},
      {"two thirds", 2.0 / 3, "0.6666666666667"}, {"sevenths", 100.0 / 7, "14.28571428571"},
      {"whole", 365, "365"},                      {"half", 2.5, "2.5"},
      {"small positional", 0.0001, "0.0001"},     {"small exponent", 0.00001, "1e-005"},
      {"thirteen digits", 1234567890123, "1234567890123"},
      {"fourteen digits", 12345678901234, "1.234567890123e+013"},
      {"three-digit exponent", 1e20, "1e+020"},   {"negative zero", -0.0, "0"},
      {"negative", -1.5, "-1.5"},                 {"large exponent", 1.5e300, "1.5e+300"},
      {"small with fraction", 1.5e-5, "1.5e-005"},  {"negative exponent form", -2.5e-7, "-2.5e-007"},
      {"rounded to 13 digits", 0.1234567890123456, "0.1234567890123"},
      {"rounding carries into the exponent", 9999999999999.9, "1e+013"},
      {"smallest subnormal", 4.9406564584124654e-324, "4.940656458412e-324"},
      {"not a number", std::numeric_limits<double>::quiet_NaN(), "nan"},
      {"infinity", std::numeric_limits<double>::infinity(), "inf"},
      {"negative infinity", -std::numeric_limits<double>::infinity(), "-inf"},
  };
  // Texts follow %.13g with a three-digit exponent: 0.0001 stays positional but 0.00001 becomes
  // 1e-005, and 9999999999999.9 rounds up to 14 digits and so switches to 1e+013; negative zero
  // prints as 0.
  for (const Case& c : cases) EXPECT_TEXT_EQ(value_to_text(c.v), c.text) << c.name;
  // Other value kinds: integers in decimal, a TimeOf as its time text, and byte sequences cut at
  // their first zero byte.
  EXPECT_TEXT_EQ(value_to_text(std::int32_t{-42}), "-42");
  EXPECT_TEXT_EQ(value_to_text(TimeOf{at(2021, 8, 19)}), "2021年8月19日");
  EXPECT_TEXT_EQ(value_to_text(ByteSequence{std::string("ab\0c", 4)}), "ab");
}

// The C library's own "%.13g" is an independent reference: glibc writes at least
// two exponent digits, so its text with the exponent widened to three must match.
TEST(Numbers, DecimalTextMatchesPrintf) {
  std::mt19937_64 rng(7);
  for (int i = 0; i < 100000; ++i) {
    const std::uint64_t bits = rng();
    double x;
    if (i % 2 == 0) {
      std::memcpy(&x, &bits, sizeof x);  // any bit pattern
      // Random bit patterns reach subnormals and extreme exponents; NaN, infinities and zeros are
      // skipped, since the cases above fix their texts.
      if (!std::isfinite(x) || x == 0) continue;
    } else {
      // bits >> 11 leaves a 53-bit integer, which a double holds exactly, scaled by a power of two
      // from 2^-90 to 2^29.
      x = std::ldexp(static_cast<double>(bits >> 11), static_cast<int>(rng() % 120) - 90);  // common sizes
      if (rng() & 1) x = -x;
      if (x == 0) continue;
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.13g", x);
    std::string expected = buffer;
    const std::size_t e = expected.find('e');
    // The digits after e and its sign are counted; when there are fewer than three, one zero goes
    // in front of them, so 1e+20 becomes 1e+020.
    if (e != std::string::npos && expected.size() - (e + 2) < 3) expected.insert(e + 2, 1, '0');
    ASSERT_TEXT_EQ(value_to_text(x), expected) << "for " << buffer;
  }
}

// Formatting against the fields written by printf: the four forms, over the range.
TEST(TimeText, FormatMatchesPrintfOfFields) {
  std::mt19937_64 rng(9);
  std::uniform_int_distribution<std::int64_t> pick(to_whole_seconds(TIME_MIN), to_whole_seconds(TIME_MAX));
  for (int i = 0; i < 50000; ++i) {
    std::int64_t seconds = pick(rng);
    // Cases 1 to 3 cut the count to whole minutes, hours and days; subtracting the remainder moves
    // a negative count toward zero as well, so it stays inside the picked range.
    switch (i % 4) {  // make each of the four forms common
      case 1: seconds -= seconds % 60; break;
      case 2: seconds -= seconds % 3600; break;
      case 3: seconds -= seconds % 86400; break;
      default: break;
    }
    const TimeValue v = from_whole_seconds(seconds);
    const CalendarFields f = *time_to_fields(v);
    char buffer[64];
    int n = std::snprintf(buffer, sizeof buffer, "%d年%d月%d日", f.year, f.month, f.day);
    // room is the space left after the n bytes of the date part.
    const auto room = [&] { return sizeof buffer - static_cast<std::size_t>(n); };
    if (f.second != 0) {
      std::snprintf(buffer + n, room(), "%d时%d分%d秒", f.hour, f.minute, f.second);
    } else if (f.minute != 0) {
      std::snprintf(buffer + n, room(), "%d时%d分", f.hour, f.minute);
    } else if (f.hour != 0) {
      std::snprintf(buffer + n, room(), "%d时", f.hour);
    }
    ASSERT_TEXT_EQ(format_time_text(v), buffer);
  }
}

// Exit code -1 as the parent process sees it: the low 8 bits on POSIX, all 32 on
// Windows.
#ifdef _WIN32
constexpr int EXIT_MINUS_ONE = -1;
#else
constexpr int EXIT_MINUS_ONE = 255;
#endif

TEST(RuntimeErrorDeathTest, OutOfMemoryReportNamesTheByteCount) {
  // raise_out_of_memory must end the process with exit code -1 and write to stderr a report that
  // holds the byte count 123456 in decimal.
  EXPECT_EXIT(raise_out_of_memory(123456), ::testing::ExitedWithCode(EXIT_MINUS_ONE),
              "\xB7\xD6\xC5\xE4 123456 \xD7\xD6\xBD\xDA\xC4\xDA\xB4\xE6\xCA\xA7\xB0\xDC!");
}

TEST(RuntimeErrorDeathTest, InstalledReportRunsInsteadOfTheDefault) {
  // The installed callback gets the message as its second argument and exits with 3, which sets it
  // apart from the default report's -1; the divisors {2, 0} divide by 2 and then by 0, which
  // raises the report.
  EXPECT_EXIT(
      {
        install_runtime_error_report([](std::int32_t, TextView message, std::int32_t, std::int32_t) {
          std::fputs("installed report: ", stderr);
          std::fwrite(message.data(), 1, message.size(), stderr);
          std::fflush(stderr);
          std::_Exit(3);
        });
        divide_to_whole(1, {2, 0});
      },
      ::testing::ExitedWithCode(3), "installed report: \xB2\xBB\xC4\xDC");
}

// The test printer itself: UTF-8 for valid cp936, \xHH for anything else.
TEST(TestSupport, ReadableShowsUtf8AndRawBytes) {
  EXPECT_EQ(readable("年"), "\"\xE5\xB9\xB4\"");
  EXPECT_EQ(readable("a\xC4"), "\"a\\xC4\"");            // lone lead byte at the end
  EXPECT_EQ(readable("\xFF\xFF" "b"), "\"\\xFF\\xFFb\"");  // not a cp936 pair
  EXPECT_EQ(readable("\r\n"), "\"\\r\\n\"");
  EXPECT_EQ(readable(TextList{"a", ""}), "{\"a\", \"\"}");
}

TEST(Numbers, TextToInteger) {
  struct Case { const char* name; const char* text; std::int32_t value; } cases[] = {
      {"digits then letters", "12abc", 12}, {"leading space", " 5", 5},   {"minus", "-3", -3},
      {"empty", "", 0},                     {"letters", "abc", 0},         {"decimal point", "1.9", 1},
      {"plus", "+7", 7},                    {"leading zeros", "007", 7},   {"minus then space", "- 3", 0},
      {"two signs", "+-3", 0},              {"hex", "0x1A", 0},            {"control blanks", "\t\r\n42", 42},
      {"full-width digits", "１２", 12},     {"full-width minus", "－５", -5}, {"ideographic space", "\xA1\xA1" "3", 3},
      {"wraps to minimum", "2147483648", -2147483647 - 1}, {"wraps modulo 2^32", "4294967297", 1},
  };
  // text_to_integer skips leading blanks (full-width forms included), reads one optional sign
  // directly followed by digits and stops at the first other byte; the result wraps modulo 2^32,
  // so 2^32 + 1 gives 1 and 2^31 gives INT32_MIN.
  for (const Case& c : cases) EXPECT_EQ(text_to_integer(c.text), c.value) << c.name;
  EXPECT_EQ(value_to_integer(Text("12")), 12);
  // Doubles truncate toward zero, so -2.9 gives -2; the out-of-range 1e30 and a time both give 0.
  EXPECT_EQ(value_to_integer(-2.9), -2);
  EXPECT_EQ(value_to_integer(1e30), 0);
  EXPECT_EQ(value_to_integer(TimeOf{5.0}), 0);
}

TEST(Numbers, RoundTruncateDivideAbs) {
  struct Round { double x; std::int32_t places; double r; } rounds[] = {
      {2.675, 2, 2.68},  {1.005, 2, 1.01},   {-1.005, 2, -1.01}, {0.125, 2, 0.13},      {2.5, 0, 3},
      {-2.5, 0, -3},     {0.499999999999, 0, 1}, {0.49999999999, 0, 0}, {1234.5, -2, 1200}, {1250, -2, 1300},
      {-150, -2, -200},  {0, 2, 0},
  };
  // Halves round away from zero even where the double lies just below the half, as 2.675 and 1.005
  // do; 0.499999999999 counts as a half but one nine fewer does not; negative places round to tens
  // and hundreds, so 1250 at -2 gives 1300.
  for (const Round& c : rounds) EXPECT_DOUBLE_EQ(round_to_places(c.x, c.places), c.r) << c.x << " at " << c.places;
  const double tiny = round_to_places(-0.001, 2);
  // -0.001 rounds to a zero that keeps its minus sign, yet its text is a plain 0.
  EXPECT_TRUE(tiny == 0 && std::signbit(tiny));
  EXPECT_TEXT_EQ(value_to_text(tiny), "0");

  struct Trunc { double x; std::int32_t r; } truncs[] = {
      {2.9, 2}, {-2.9, -2}, {-2.5, -2}, {2.9999999999995, 3}, {-2.9999999999995, -3},
      {-0.9999999999995, -1}, {2.99999999999, 2}, {2147483648.0, -2147483647 - 1},
  };
  // Truncation goes toward zero, but a value only 5e-13 short of the next whole number away from
  // zero becomes that number: 2.9999999999995 gives 3 while 2.99999999999 stays 2; 2^31 wraps to
  // INT32_MIN.
  for (const Trunc& c : truncs) EXPECT_EQ(truncate_with_tolerance(c.x), c.r) << c.x;

  EXPECT_EQ(divide_to_whole(7, {2}), 3);
  EXPECT_EQ(divide_to_whole(-7, {2}), -3);
  EXPECT_EQ(divide_to_whole(100000, {86400}), 1);
  // Each divisor applies in turn and the result truncates toward zero: 3700 / 60 / 60 is about
  // 1.03, so 1, and 100000 / 86400 is about 1.16, so 1.
  EXPECT_EQ(divide_to_whole(3700, {60, 60}), 1);
  // -1 / 86400 truncates to a negative zero, printed as 0, and abs_decimal leaves the sign bit of
  // -0.0 set.
  EXPECT_TEXT_EQ(value_to_text(divide_to_whole(-1, {86400})), "0");
  EXPECT_TRUE(std::signbit(abs_decimal(-0.0)));
  EXPECT_EQ(abs_decimal(-2.5), 2.5);
}

// Positions, counts and place counts at the ends of the 32-bit range follow the
// same clamping rules as small ones: a start of INT32_MIN is the first byte.
TEST(Int32Edges, PositionsAndCountsClamp) {
  constexpr std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t highest = std::numeric_limits<std::int32_t>::max();
  struct Find { const char* name; std::int32_t start; std::int32_t position; } finds[] = {
      {"lowest start searches from the first byte", lowest, 2},
      {"start one above the lowest", lowest + 1, 2},
      {"highest start is past the end", highest, -1},
  };
  // INT32_MIN and INT32_MIN + 1 both start at the first byte, and INT32_MAX lies past the end, so
  // it gives -1.
  for (const Find& c : finds) EXPECT_EQ(text_find("abc", "b", c.start), c.position) << c.name;
  // An empty needle matches at the clamped start, byte 1.
  EXPECT_EQ(text_find("abc", "", lowest), 1);
  EXPECT_EQ(text_find("aBc", "b", lowest, true), 2);

  struct Replace { const char* name; std::int32_t start; std::int32_t count; const char* result; } replaces[] = {
      {"lowest start is the first byte", lowest, 1, "xbc"},
      {"lowest start, highest count", lowest, highest, "x"},
      {"lowest start, lowest count deletes nothing", lowest, lowest, "xabc"},
      {"highest start appends", highest, highest, "abcx"},
      {"highest count from the second byte", 2, highest, "ax"},
  };
  // A count of INT32_MIN deletes nothing, so x goes in before byte 1; INT32_MAX as the count
  // deletes to the end, and as the start it appends.
  for (const Replace& c : replaces) EXPECT_TEXT_EQ(text_replace_at("abc", c.start, c.count, "x"), c.result) << c.name;

  EXPECT_TEXT_EQ(text_left("abc", highest), "abc");
  EXPECT_TEXT_EQ(text_left("abc", lowest), "");
  EXPECT_TEXT_EQ(text_right("abc", highest), "abc");
  EXPECT_TEXT_EQ(text_right("abc", lowest), "");
  // A count of INT32_MIN gives no pieces, like any negative count, and INT32_MAX does not cut the
  // two pieces.
  EXPECT_TEXT_LIST_EQ(text_split("a,b", ",", lowest), TextList{});
  EXPECT_TEXT_LIST_EQ(text_split("a,b", ",", highest), (TextList{"a", "b"}));
}

// Rounding at any place count: far to the left of the point every finite value
// rounds to a zero of its own sign; far to the right there is no digit left to
// round and the value is kept. Never a NaN for a finite value.
TEST(Int32Edges, RoundToAnyPlaces) {
  constexpr std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t highest = std::numeric_limits<std::int32_t>::max();
  struct Case { const char* name; double x; std::int32_t places; double r; } cases[] = {
      {"lowest places, positive", 2.5, lowest, 0.0},
      {"lowest places, negative", -2.5, lowest, -0.0},
      {"lowest places, largest double", 1.7976931348623157e308, lowest, 0.0},
      {"beyond the largest power of ten", 1.7976931348623157e308, -309, 0.0},
      {"four hundred to the left", 123.0, -400, 0.0},
      {"highest places keeps the value", 2.675, highest, 2.675},
      {"highest places, negative", -0.1, highest, -0.1},
      {"four hundred to the right", 1.5e-300, 400, 1.5e-300},
      {"scaled value overflows", 1e300, 10, 1e300},
      {"largest double at two places", 1.7976931348623157e308, 2, 1.7976931348623157e308},
      // Found by the numbers fuzz target: an infinity scaled by an infinite power
      // of ten became NaN. An infinity has no digits to round and stays.
      {"minus infinity, lowest places", -INFINITY, lowest, -INFINITY},
      {"infinity, highest places", INFINITY, highest, INFINITY},
      {"infinity, four hundred to the left", INFINITY, -400, INFINITY},
      {"minus infinity at two places", -INFINITY, 2, -INFINITY},
  };
  for (const Case& c : cases) {
    const double r = round_to_places(c.x, c.places);
    EXPECT_FALSE(std::isnan(r)) << c.name;
    // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign is checked on its own.
    EXPECT_EQ(r, c.r) << c.name;
    EXPECT_EQ(std::signbit(r), std::signbit(c.r)) << c.name;
  }
}

// The interval's day figure is rounded on whole seconds: 432 s is 0.005 day.
TEST(DayFigure, HalvesRoundAwayFromZeroAtAnySize) {
  struct Case { const char* name; std::int64_t seconds; const char* text; } cases[] = {
      {"2226-04-21 09:31 to 3661-10-26 05:19", 45300541680, "524311.83"},
      {"1779-02-05 07:45:06 to 1890-06-09 23:13:54", 3513598128, "40666.65"},
      {"the same backwards", -3513598128, "-40666.65"},
      {"one half-step", 432, "0.01"},
      {"just below a half-step", 431, "0"},
      {"minus one half-step", -432, "-0.01"},
      {"minus one second", -1, "0"},
      {"a day and a half", 129600, "1.5"},
      {"1 day 12:30:05", 131405, "1.52"},
      {"three half-steps", 1296, "0.02"},
      {"whole range", 312413673600, "3615899"},
      {"whole range backwards", -312413673600, "-3615899"},
      {"whole range less a half-step: a half", 312413673600 - 432, "3615899"},
      {"whole range less a half-step and a second", 312413673600 - 433, "3615898.99"},
      {"zero", 0, "0"},
  };
  // Worked: 131405 s is 1.52089 days, so 1.52; the whole range is exactly 3615899 days; 432 s less
  // sits on the half-step and rounds away from zero back to 3615899, while 433 s less falls to
  // 3615898.99.
  for (const Case& c : cases) EXPECT_TEXT_EQ(value_to_text(seconds_to_day_hundredths(c.seconds)), c.text) << c.name;
  // -1 s rounds to zero but keeps the minus sign.
  EXPECT_TRUE(std::signbit(seconds_to_day_hundredths(-1)));
  // Two times: clamped and taken to whole seconds first; equal times or a NaN are 0.
  EXPECT_TEXT_EQ(value_to_text(day_count_to_hundredths(at(3661, 10, 26, 5, 19), at(2226, 4, 21, 9, 31))), "524311.83");
  // 3e6 and 4e6 days both lie above the range and clamp to the same end, so they count as equal
  // times; TIME_MAX against -1e9 clamps the second time to the lower end, which gives the whole
  // range.
  EXPECT_EQ(day_count_to_hundredths(3e6, 4e6), 0.0);
  EXPECT_EQ(day_count_to_hundredths(std::numeric_limits<double>::quiet_NaN(), 0.0), 0.0);
  EXPECT_TEXT_EQ(value_to_text(day_count_to_hundredths(TIME_MAX, -1e9)), "3615899");
}

TEST(RuntimeErrorDeathTest, ZeroDivisorEndsWithReport) {
  // A zero divisor alone ends the process with exit code -1 and its report on stderr.
  EXPECT_EXIT(divide_to_whole(5, {0}), ::testing::ExitedWithCode(EXIT_MINUS_ONE), "\xB2\xBB\xC4\xDC\xD5\xFB\xB3\xFD\xD3\xDA\xC1\xE3");
}

TEST(RuntimeError, ReportTextLayout) {
  // A heading comes first, then the code part and the message part, each followed by an empty
  // line, then a line with the two numbers; with code 0 and an empty message, neither part
  // appears.
  EXPECT_TEXT_EQ(runtime_error_report_text(5, "数据或数组类型不匹配", 0, 0),
              "运行时出错!\r\n\r\n错误代码：5\r\n\r\n错误信息：数据或数组类型不匹配\r\n\r\n0, 0\r\n");
  EXPECT_TEXT_EQ(runtime_error_report_text(0, "", 3, 4), "运行时出错!\r\n\r\n3, 4\r\n");
}

// Arbitrary bytes never crash, hang or read out of bounds (run under ASan too):
// mixes of time-text bytes and high bytes, texts of high bytes only, and texts
// ending in a lead byte. Each text is copied to a heap buffer of its exact size so
// that a read one past the end is caught.
TEST(Robustness, RandomBytes) {
  std::mt19937 rng(1);
  const char alphabet[] = "0123456789/-:. 年月日时分秒\xA3\xB0\xA1\r\n,";
  for (int i = 0; i < 30000; ++i) {
    Text s;
    const int n = static_cast<int>(rng() % 40);
    const bool high_only = i % 4 == 1;
    for (int k = 0; k < n; ++k) {
      const auto r = static_cast<unsigned>(rng());
      char c;
      if (high_only) {
        // One text in four uses only bytes 0x80 to 0xFF; the others take any byte a quarter of the
        // time and otherwise a byte from the alphabet.
        c = static_cast<char>(0x80 | (r & 0x7F));
      } else if ((r & 3) == 0) {
        c = static_cast<char>(r >> 8);  // any byte
      } else {
        // sizeof alphabet - 1 leaves out the array's final zero; the two-byte characters in the
        // alphabet are picked byte by byte, so they often come apart.
        c = alphabet[(r >> 8) % (sizeof alphabet - 1)];
      }
      // A zero byte would end the text early, so it is replaced to keep the full length under
      // test.
      if (c == 0) c = 'x';
      s += c;
    }
    if (i % 3 == 0 && !s.empty()) s.back() = '\xC4';  // ends in a lead byte
    // The view points into exact and not into s, because a std::string keeps a terminating zero
    // just after its last byte.
    const std::unique_ptr<char[]> exact(new char[s.size()]);
    std::copy(s.begin(), s.end(), exact.get());
    const TextView view(exact.get(), s.size());

    const auto parsed = parse_time_text(view);
    if (parsed) {
      ASSERT_GE(*parsed, TIME_MIN) << readable(s);
      // A parsed time may lie up to just under a day above TIME_MAX, because 23:59:59 on the last
      // day of year 9999 is one of the accepted forms.
      ASSERT_LT(*parsed, TIME_MAX + 1) << readable(s);
    }
    (void)text_to_integer(view);
    for (TextView delimiter : {TextView("\r\n"), TextView("年"), TextView(",")}) {
      std::size_t bytes = 0;
      const TextList pieces = text_split(view, delimiter);
      for (const Text& piece : pieces) bytes += piece.size();
      // Pieces exclude their delimiters and no cap is set, so their sizes together must never
      // exceed the input's size.
      ASSERT_LE(bytes, s.size()) << readable(s);
    }
    (void)text_find(view, "年");
    const Text folded = fold_half_width(view);
    // Folding may turn a two-byte form into one byte or drop a lone lead byte, but it must never
    // lengthen the text.
    ASSERT_LE(folded.size(), s.size()) << readable(s);
  }
}

}  // namespace
}  // namespace tc
