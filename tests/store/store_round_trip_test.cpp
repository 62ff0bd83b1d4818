// Every name and value the store accepts reads back exactly as written, however
// often it is rewritten; what it cannot keep that way it refuses, leaving the file
// as it was.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "store/store.h"
#include "tests/store/store_fixture.h"

namespace tc {
namespace {

TEST_F(StoreTest, ValuesWithBlanksAndQuotesReadBackAsWritten) {
  struct Case { const char* name; const char* value; } cases[] = {
      {"leading blank", " v"},
      {"trailing blank", "v "},
      {"tab inside and around", "\ta\tb\t"},
      {"only blanks", "   "},
      {"quoted", "\"q\""},
      {"single quoted", "'q'"},
      {"quote at one end", "\"q"},
      {"quoted with blanks", " \" q \" "},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    for (int save = 1; save <= 3; ++save) {
      ASSERT_TRUE(store_write_value(path, STORE_SECTION, "a", c.value)) << c.name;
      EXPECT_EQ(store_read_value(path, STORE_SECTION, "a"), c.value) << c.name << ", save " << save;
      EXPECT_EQ(store_list_names(store_read_file(path)), (TextList{"a"})) << c.name;
    }
  }
}

TEST_F(StoreTest, NamesThatCannotBeReadBackAreRefused) {
  write("[倒计时]\r\na=1\r\n");
  const std::string before = contents();
  struct Case { const char* name; std::string key; } cases[] = {
      {"half a character at the end", "ab\x81"},
      {"half a character before trailing blanks", "ab\x81  "},
      {"control byte first", "\x01" "a"},
      {"control byte inside", "a\x1F" "b"},
      {"escape byte", "a\x1B"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(store_write_value(path, STORE_SECTION, c.key, "v")) << c.name;
    EXPECT_EQ(contents(), before) << c.name;
  }
  // A tab is a blank: around a name it is dropped on both sides, inside kept.
  ASSERT_TRUE(store_write_value(path, STORE_SECTION, "\tb\tc\t", "2"));
  EXPECT_EQ(store_read_value(path, STORE_SECTION, "b\tc"), "2");
}

// Random names and values over the bytes that matter to the layout: every write
// either reads back exactly (and keeps one line per name) or is refused with the
// file unchanged. Seeded, so a failure repeats.
TEST_F(StoreTest, RandomNamesAndValuesReadBackOrAreRefused) {
  const std::string alphabet[] = {"a", "B", " ", "\t", "=", ";", "[", "]", "\"", "'", "\x01", "\x1F", "\r", "\n",
                                  "\x81", "\x81\x5D", "\x81\x5B", "年", "\xA1\xA1", "\x80", "#", "\\"};
  std::mt19937 rng(20211001);
  const auto random_text = [&](std::size_t max) {
    std::string s;
    const std::size_t n = rng() % (max + 1);
    for (std::size_t i = 0; i < n; ++i) s += alphabet[rng() % std::size(alphabet)];
    return s;
  };
  write("[倒计时]\r\n目标时间=2021年10月1日\r\n");
  int accepted = 0;
  for (int round = 0; round < 400; ++round) {
    const std::string name = random_text(5);
    const std::string value = random_text(6);
    const std::string before = contents();
    if (!store_write_value(path, STORE_SECTION, name, value)) {
      ASSERT_EQ(contents(), before) << "refused " << readable(name) << " = " << readable(value);
      continue;
    }
    ++accepted;
    ASSERT_EQ(store_read_value(path, STORE_SECTION, name), value) << readable(name) << " = " << readable(value);
    // Saved again, the name keeps its one line.
    const std::size_t lines = store_list_names(store_read_file(path)).size();
    ASSERT_TRUE(store_write_value(path, STORE_SECTION, name, value));
    ASSERT_EQ(store_list_names(store_read_file(path)).size(), lines) << readable(name);
    ASSERT_EQ(store_read_value(path, STORE_SECTION, DEFAULT_TARGET_NAME), "2021年10月1日") << readable(name);
  }
  // About a fifth of the random pairs are writable (a name refuses "=", CR, LF
  // and control bytes anywhere); a rule that refused everything would show here.
  EXPECT_GT(accepted, 50);
}

}  // namespace
}  // namespace tc
