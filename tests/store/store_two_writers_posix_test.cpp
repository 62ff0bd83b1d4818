// Two processes writing one store at the same time: each write is one whole
// read-modify-replace, so no name is lost and no line torn.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "store/file_io.h"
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

// A write that cannot have its turn within its wait fails like any other failed
// write, and the file stays as it was; the writer holding the turn finishes.
TEST_F(StoreTest, WriteThatCannotHaveItsTurnInTimeFails) {
  write("[倒计时]\r\na=1\r\n");
  int holding[2];
  int release[2];
  ASSERT_EQ(::pipe(holding), 0);
  ASSERT_EQ(::pipe(release), 0);
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    // The edit runs while the turn is held: it waits there for the parent.
    const bool ok = rewrite_file(
        path.native,
        [&](const std::string& old_bytes) -> std::optional<std::string> {
          char c = 'h';
          if (::write(holding[1], &c, 1) != 1 || ::read(release[0], &c, 1) != 1) return std::nullopt;
          return old_bytes + "b=2\r\n";
        },
        10000);
    ::_exit(ok ? 0 : 1);
  }
  char c = 0;
  ASSERT_EQ(::read(holding[0], &c, 1), 1);
  EXPECT_FALSE(rewrite_file(
      path.native, [](const std::string& old_bytes) { return std::optional<std::string>(old_bytes + "c=3\r\n"); },
      200));
  EXPECT_EQ(contents(), "[倒计时]\r\na=1\r\n");
  ASSERT_EQ(::write(release[1], &c, 1), 1);
  int status = 0;
  ASSERT_EQ(::waitpid(holder, &status, 0), holder);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(contents(), "[倒计时]\r\na=1\r\nb=2\r\n");
  ASSERT_TRUE(store_write_value(path, STORE_SECTION, "c", "3"));
  EXPECT_EQ(contents(), "[倒计时]\r\na=1\r\nb=2\r\nc=3\r\n");
  for (int fd : {holding[0], holding[1], release[0], release[1]}) ::close(fd);
}

}  // namespace
}  // namespace tc
