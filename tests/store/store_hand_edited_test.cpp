// Store files as editors leave them: lines ended by CR alone, damaged lines
// holding a zero byte, and files saved as UTF-8 or UTF-16 with a byte-order mark.
// Reading, listing and writing all see the same lines.
#include <gtest/gtest.h>

#include <string>

#include "store/profile.h"
#include "store/store.h"
#include "tests/store/store_fixture.h"

namespace tc {
namespace {

// The expected bytes of the editor encodings come from the compiler's own u8 and u
// literals, not from the store's conversions.
std::string utf8(std::u8string_view s) { return std::string(s.begin(), s.end()); }

std::string utf16(std::u16string_view s, bool big_endian) {
  std::string out;
  for (const char16_t unit : s) {
    const auto hi = static_cast<char>(unit >> 8);
    const auto lo = static_cast<char>(unit & 0xFF);
    out += big_endian ? hi : lo;
    out += big_endian ? lo : hi;
  }
  return out;
}

struct Encoding {
  const char* name;
  std::string mark;
  std::string (*encode)(std::u16string_view);
};

std::string as_utf8(std::u16string_view s) {
  // UTF-16 to UTF-8 by hand for the characters the cases use (BMP only).
  std::string out;
  for (const char16_t c : s) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

const Encoding encodings[] = {
    {"UTF-8 with its mark", "\xEF\xBB\xBF", as_utf8},
    {"UTF-16 little-endian", "\xFF\xFE", [](std::u16string_view s) { return utf16(s, false); }},
    {"UTF-16 big-endian", "\xFE\xFF", [](std::u16string_view s) { return utf16(s, true); }},
};

TEST_F(StoreTest, EditorEncodingsAreReadAndWrittenBackInTheirOwnEncoding) {
  // The u8 literal and the hand conversion agree, so the UTF-8 rows are checked
  // against the compiler's bytes too.
  ASSERT_EQ(as_utf8(u"目标时间=2021年10月1日"), utf8(u8"目标时间=2021年10月1日"));
  for (const Encoding& e : encodings) {
    write(e.mark + e.encode(u"[倒计时]\r\n; 메모\r\n目标时间=2021年10月1日\r\n考试=2021年12月25日8时30分\r\n"));
    EXPECT_EQ(store_read_value(path, STORE_SECTION, DEFAULT_TARGET_NAME), "2021年10月1日") << e.name;
    EXPECT_EQ(store_read_value(path, STORE_SECTION, "考试"), "2021年12月25日8时30分") << e.name;
    EXPECT_EQ(store_list_names(store_read_file(path)), (TextList{"", "目标时间", "考试"})) << e.name;
    ASSERT_TRUE(store_write_value(path, STORE_SECTION, "考试", "2022年1月1日")) << e.name;
    ASSERT_TRUE(store_write_value(path, STORE_SECTION, "新", "2023年2月3日4时")) << e.name;
    // Outside the check's macro, which would spell the Hangul in code page 936.
    const std::string rewritten =
        e.mark + e.encode(u"[倒计时]\r\n; 메모\r\n目标时间=2021年10月1日\r\n考试=2022年1月1日\r\n新=2023年2月3日4时\r\n");
    EXPECT_EQ(contents(), rewritten) << e.name;
    EXPECT_EQ(store_read_value(path, STORE_SECTION, "新"), "2023年2月3日4时") << e.name;
    // A new section goes at the end, in the same encoding.
    ASSERT_TRUE(store_write_value(path, "其他", "k", "v")) << e.name;
    const std::string with_section = e.mark + e.encode(u"[倒计时]\r\n; 메모\r\n目标时间=2021年10月1日\r\n"
                                                        u"考试=2022年1月1日\r\n新=2023年2月3日4时\r\n[其他]\r\nk=v\r\n");
    EXPECT_EQ(contents(), with_section) << e.name;
  }
}

// A name whose characters code page 936 cannot hold is read as "?" in the list,
// but never matches a name the program asks for: "a?b" is a name of its own.
TEST_F(StoreTest, NamesWithoutACp936FormNeverMatch) {
  for (const Encoding& e : encodings) {
    write(e.mark + e.encode(u"[倒计时]\r\na한b=2021年1月1日\r\n"));
    EXPECT_EQ(store_list_names(store_read_file(path)), (TextList{"a?b"})) << e.name;
    EXPECT_EQ(store_read_value(path, STORE_SECTION, "a?b"), "") << e.name;
    ASSERT_TRUE(store_write_value(path, STORE_SECTION, "a?b", "2022年1月1日")) << e.name;
    const std::string both = e.mark + e.encode(u"[倒计时]\r\na한b=2021年1月1日\r\na?b=2022年1月1日\r\n");
    EXPECT_EQ(contents(), both) << e.name;
    EXPECT_EQ(store_read_value(path, STORE_SECTION, "a?b"), "2022年1月1日") << e.name;
  }
}

// Bytes that are no character of a file's encoding make their line a damaged one,
// kept as it is; a file holding only its mark is written in that encoding.
TEST_F(StoreTest, BrokenLinesOfAnEditorEncodingAreKept) {
  const std::string bad_utf8 = "\xEF\xBB\xBF[\xE5\x80\x92\xE8\xAE\xA1\xE6\x97\xB6]\r\nx=\xC3\x28\r\n";
  write(bad_utf8);
  ASSERT_TRUE(store_write_value(path, STORE_SECTION, "x", "1"));
  EXPECT_EQ(contents(), bad_utf8 + "x=1\r\n");
  EXPECT_EQ(store_read_value(path, STORE_SECTION, "x"), "1");
  for (const Encoding& e : encodings) {
    write(e.mark);
    ASSERT_TRUE(store_write_value(path, STORE_SECTION, DEFAULT_TARGET_NAME, "2021年10月1日")) << e.name;
    EXPECT_EQ(contents(), e.mark + e.encode(u"[倒计时]\r\n目标时间=2021年10月1日\r\n")) << e.name;
  }
  // A UTF-16 file of an odd length keeps its last byte.
  const std::string odd = "\xFF\xFE" + utf16(u"[倒计时]\r\n", false) + "x";
  write(odd);
  ASSERT_TRUE(store_write_value(path, STORE_SECTION, "a", "1"));
  EXPECT_EQ(contents(), "\xFF\xFE" + utf16(u"[倒计时]\r\na=1\r\n", false) + "x");
}

// A UTF-16 file of an odd length ends in half a unit, which belongs to its last
// line. Text added after that byte would be read one byte out of step, as other
// characters than those written, so a write that would add text there is refused
// and the file kept as it is; text that goes before the last line is written as
// usual (above).
TEST(ProfileUpdate, NothingIsAddedAfterHalfAUnitOfUtf16) {
  struct Case { const char* name; std::string before; } cases[] = {
      {"section missing", "\xFF\xFE" + utf16(u"[t]\r\nx=1\r\n", false) + "x"},
      {"section missing, big-endian", "\xFE\xFF" + utf16(u"[t]\r\nx=1\r\n", true) + "x"},
      {"the section's last key line holds the odd byte", "\xFF\xFE" + utf16(u"[s]\r\nx=1", false) + "x"},
      {"the header holds the odd byte", "\xFF\xFE" + utf16(u"[s]", false) + "x"},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> got = profile_update(c.before, "s", "k", "v");
    EXPECT_EQ(got, std::nullopt) << c.name << ": " << readable(got.value_or(""));
  }
}

TEST_F(StoreTest, AUtf16StoreEndingInHalfAUnitGetsNoTextAfterIt) {
  const std::string before = "\xFF\xFE" + utf16(u"[倒计时]\r\n目标时间=2021年10月1日", false) + "x";
  write(before);
  EXPECT_FALSE(store_write_value(path, STORE_SECTION, "考试", "2022年1月1日"));
  EXPECT_EQ(contents(), before);
  EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

// A name or value without a Unicode form cannot go into a UTF-8 or UTF-16 store.
TEST_F(StoreTest, TextsWithoutAUnicodeFormAreRefusedByEditorEncodings) {
  for (const Encoding& e : encodings) {
    const std::string before = e.mark + e.encode(u"[倒计时]\r\na=1\r\n");
    write(before);
    EXPECT_FALSE(store_write_value(path, STORE_SECTION, "a\xFF\xFF" "b", "1")) << e.name;
    EXPECT_FALSE(store_write_value(path, STORE_SECTION, "a", "\xFF\xFF")) << e.name;
    EXPECT_EQ(contents(), before) << e.name;
  }
}

// A line holding a zero byte is damaged: it reads as nothing, is listed as an
// empty name, and every write keeps its bytes; the lines after it read as usual.
TEST_F(StoreTest, ZeroByteDamagesOnlyItsOwnLine) {
  const std::string damaged = std::string("坏") + '\0' + "行=2030年1月1日";
  const std::string tail = std::string("k=v") + '\0' + "w";
  write("[倒计时]\r\n考试=2021年12月25日\r\n" + damaged + "\r\n目标时间=2021年10月1日\r\n" + tail + "\r\n");
  EXPECT_EQ(store_read_value(path, STORE_SECTION, DEFAULT_TARGET_NAME), "2021年10月1日");
  EXPECT_EQ(store_read_value(path, STORE_SECTION, "考试"), "2021年12月25日");
  EXPECT_EQ(store_read_value(path, STORE_SECTION, "k"), "");
  EXPECT_EQ(store_list_names(store_read_file(path)), (TextList{"考试", "", "目标时间", ""}));
  ASSERT_TRUE(store_write_value(path, STORE_SECTION, DEFAULT_TARGET_NAME, "2022年1月1日"));
  ASSERT_TRUE(store_write_value(path, STORE_SECTION, "新", "2023年1月1日"));
  ASSERT_TRUE(store_write_value(path, STORE_SECTION, "k", "x"));
  EXPECT_EQ(contents(), "[倒计时]\r\n考试=2021年12月25日\r\n" + damaged + "\r\n目标时间=2022年1月1日\r\n新=2023年1月1日\r\n"
                            "k=x\r\n" + tail + "\r\n")
      << readable(contents());
  EXPECT_EQ(store_read_value(path, STORE_SECTION, "k"), "x");
}

// The rules on contents alone: each row looks a key up in section s, then sets
// k=new in it.
TEST(ProfileLines, CrAloneEndsALineAndAZeroByteDamagesOne) {
  struct Case {
    const char* name;
    std::string before;
    const char* key;
    std::optional<std::string> found;
    std::string after;
  } cases[] = {
      {"CR line ends", "[s]\rk=old\rz=1\r", "z", "1", "[s]\rk=new\rz=1\r"},
      {"last line ended by CR alone", "[s]\r\nx=1\r", "x", "1", "[s]\r\nx=1\rk=new\r\n"},
      {"CR LF, LF and CR mixed", "[s]\nx=1\r\ny=2\rk=old\n", "y", "2", "[s]\nx=1\r\ny=2\rk=new\n"},
      {"a later section after CR", "[s]\rx=1\r[t]\rk=t\r", "k", std::nullopt, "[s]\rx=1\rk=new\r\n[t]\rk=t\r"},
      {"section missing after a LF end", "[t]\nx=1\n", "x", std::nullopt, "[t]\nx=1\n[s]\r\nk=new\r\n"},
      {"section missing after a CR end", "[t]\rx=1\r", "x", std::nullopt, "[t]\rx=1\r[s]\r\nk=new\r\n"},
      {"zero byte in a key line", std::string("[s]\r\nk=a") + '\0' + "b\r\nz=1\r\n", "k", std::nullopt,
       std::string("[s]\r\nk=a") + '\0' + "b\r\nz=1\r\nk=new\r\n"},
      {"zero byte in a header is no header", std::string("[s]\r\nx=1\r\n[t") + '\0' + "]\r\ny=2\r\n", "y", "2",
       std::string("[s]\r\nx=1\r\n[t") + '\0' + "]\r\ny=2\r\nk=new\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(profile_lookup(c.before, "s", c.key), c.found) << c.name;
    const std::optional<std::string> got = profile_update(c.before, "s", "k", "new");
    ASSERT_TRUE(got.has_value()) << c.name;
    EXPECT_EQ(*got, c.after) << c.name << ": " << readable(*got);
    EXPECT_EQ(profile_lookup(*got, "s", "k"), std::optional<std::string>("new")) << c.name;
  }
}

TEST(StoreListNames, SameLinesAsReadingAndWriting) {
  struct Case { const char* name; std::string bytes; TextList names; } cases[] = {
      {"CR line ends", "[倒计时]\ra=1\rb=2\r", {"a", "b"}},
      {"CR and CR LF mixed", "[倒计时]\r\na=1\rb=2\r\n", {"a", "b"}},
      {"an empty line between CR ends", "[倒计时]\ra=1\r\rb=2", {"a", "", "b"}},
  };
  for (const Case& c : cases) EXPECT_EQ(store_list_names(ByteSequence{c.bytes}), c.names) << c.name;
}

}  // namespace
}  // namespace tc
