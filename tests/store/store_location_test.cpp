// Where the store lives: the rule over its three answers, and the folder a save
// makes, on every platform.
#include <gtest/gtest.h>

#include <fstream>

#include "store/store.h"
#include "store/store_location.h"
#include "tests/store/store_fixture.h"

namespace tc {
namespace {

namespace fs = std::filesystem;

// One row of the location rule: whether a store file already sits beside the program, whether the
// program folder is writable, and whether a per-user folder is known. The last field is the
// expected answer. Across the rows, the per-user folder wins only when there is no store beside
// the program, the folder is read-only and a per-user folder is known; otherwise the program
// folder is kept.
struct RuleCase {
  const char* name;
  bool store_beside;
  bool writable;
  bool per_user_known;
  bool per_user_chosen;
};

const RuleCase RULE_CASES[] = {
    {"StoreBesideInAWritableFolder", true, true, true, false},
    {"StoreBesideInAReadOnlyFolder", true, false, true, false},
    {"NoStoreInAWritableFolder", false, true, true, false},
    {"NoStoreInAReadOnlyFolder", false, false, true, true},
    {"NoStoreInAReadOnlyFolderAndNoPerUserFolder", false, false, false, false},
};

class Rule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(Rule, PicksTheFolder) {
  const RuleCase& c = GetParam();
  const fs::path program = fs::path("program") / "bin";
  // An unknown per-user folder is passed as an empty path.
  const fs::path per_user = c.per_user_known ? fs::path("home") / "config" : fs::path();
  EXPECT_EQ(choose_store_directory(program, c.store_beside, c.writable, per_user), c.per_user_chosen ? per_user : program);
}

// Each instance takes its case name, so a failure names its row.
INSTANTIATE_TEST_SUITE_P(StoreLocation, Rule, ::testing::ValuesIn(RULE_CASES),
                         [](const auto& p) { return std::string(p.param.name); });

// The write probe must remove whatever it creates, or a later store listing would see a stray
// file.
TEST_F(StoreTest, AWritableProgramFolderKeepsTheStore) {
  EXPECT_TRUE(directory_writable(dir));
  EXPECT_EQ(store_directory(dir), dir);
  EXPECT_EQ(entries(), 0u) << "the write test leaves nothing behind";
}

TEST_F(StoreTest, AMissingProgramFolderIsNotWritable) {
  EXPECT_FALSE(directory_writable(dir / "missing"));
  // Falling back needs a per-user folder on the machine running the test, so its absence fails
  // here rather than in the comparison below.
  const fs::path per_user = per_user_store_directory();
  ASSERT_FALSE(per_user.empty());
  EXPECT_EQ(store_directory(dir / "missing"), per_user);
}

TEST_F(StoreTest, MakingTheFolderMakesEveryMissingParent) {
  const fs::path folder = dir / "config" / "time-calculator";
  ASSERT_TRUE(make_store_directory(folder));
  EXPECT_TRUE(fs::is_directory(folder));
  // Making the folder is idempotent.
  EXPECT_TRUE(make_store_directory(folder)) << "an existing folder is fine";
  // The store is written there as anywhere else.
  const StorePath p = store_path(folder);
  ASSERT_TRUE(store_write_value(p, STORE_SECTION, DEFAULT_TARGET_NAME, "2021年10月1日"));
  EXPECT_EQ(store_read_value(p, STORE_SECTION, DEFAULT_TARGET_NAME), "2021年10月1日");
}

// A regular file named config blocks both the nested folder and the folder of that name itself.
TEST_F(StoreTest, AFileInTheWayFailsToMakeTheFolder) {
  std::ofstream(dir / "config") << "not a folder";
  EXPECT_FALSE(make_store_directory(dir / "config" / "time-calculator"));
  EXPECT_FALSE(make_store_directory(dir / "config"));
}

}  // namespace
}  // namespace tc
