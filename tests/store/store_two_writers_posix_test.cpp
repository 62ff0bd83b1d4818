// Two processes writing one store at the same time: each write is one whole
// read-modify-replace, so no name is lost and no line torn.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "store/store.h"
#include "tests/store/store_fixture.h"

namespace tc {
namespace {

TEST_F(StoreTest, TwoProcessesSavingAtOnceKeepEveryName) {
  ASSERT_TRUE(store_write_value(path, STORE_SECTION, DEFAULT_TARGET_NAME, "2021年10月1日"));
  constexpr int NAMES = 500;
  const std::string prefixes[] = {"甲", "乙"};
  // Both writers wait for the same signal: the parent closing the pipe.
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  pid_t writers[2];
  for (int w = 0; w < 2; ++w) {
    writers[w] = ::fork();
    ASSERT_GE(writers[w], 0);
    if (writers[w] == 0) {
      ::close(go[1]);
      char c;
      while (::read(go[0], &c, 1) > 0) {
      }
      int failed = 0;
      for (int i = 0; i < NAMES; ++i) {
        if (!store_write_value(path, STORE_SECTION, prefixes[w] + std::to_string(i), "2030年1月1日")) ++failed;
      }
      ::_exit(std::min(failed, 100));
    }
  }
  ::close(go[0]);
  ::close(go[1]);
  for (const pid_t w : writers) {
    int status = 0;
    ASSERT_EQ(::waitpid(w, &status, 0), w);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "writes that failed (100: 100 or more)";
  }
  bool whole = false;
  const std::vector<std::string> lines = sorted_lines(whole);
  EXPECT_TRUE(whole) << "a line does not end in CR LF";
  EXPECT_EQ(lines, two_writer_lines(prefixes, NAMES, "2030年1月1日"));
  EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

}  // namespace
}  // namespace tc
