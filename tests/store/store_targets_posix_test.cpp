// What a write does to the file the store names: a store nobody may write stays
// as it is, a replaced store keeps its mode bits and owner, and a store that is a
// symbolic link stays a link to the file it names, which the write replaces.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "store/store.h"
#include "tests/store/in_child_posix.h"
#include "tests/store/store_fixture.h"

namespace tc {
namespace {

namespace fs = std::filesystem;

using test::in_child;

struct stat status_of(const fs::path& p) {
  struct stat st {};
  ::lstat(p.c_str(), &st);
  return st;
}

// Like a read-only file on Windows: no write permission bit for anyone means no
// write, whoever runs the program (root included).
TEST_F(StoreTest, StoreWithoutWritePermissionStaysAsItIs) {
  for (const mode_t mode : {0444u, 0400u, 0555u}) {
    write("[倒计时]\r\na=1\r\n");
    ASSERT_EQ(::chmod(path.native.c_str(), mode), 0);
    EXPECT_FALSE(store_write_value(path, STORE_SECTION, "a", "2")) << std::oct << mode;
    EXPECT_FALSE(store_write_value(path, STORE_SECTION, "b", "3")) << std::oct << mode;
    EXPECT_EQ(contents(), "[倒计时]\r\na=1\r\n") << std::oct << mode;
    EXPECT_EQ(status_of(path.native).st_mode & 07777, mode);
    EXPECT_EQ(entries(), 1u) << std::oct << mode;  // no temporary, no lock file
    ::chmod(path.native.c_str(), 0644);
  }
}

// In a folder anyone may write, a store that belongs to another user and that the
// process may not write is not replaced by a file of its own.
TEST_F(StoreTest, AnotherUsersStoreIsNotReplaced) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make a store of another user";
  write("[倒计时]\r\na=1\r\n");
  ASSERT_EQ(::chmod(path.native.c_str(), 0644), 0);
  ASSERT_EQ(::chmod(dir.c_str(), 0777), 0);
  const int result = in_child([&] {
    if (setgid(65534) != 0 || setuid(65534) != 0) return 3;
    return store_write_value(path, STORE_SECTION, "a", "2") ? 1 : 0;
  });
  ASSERT_NE(result, 3) << "cannot drop privileges";
  EXPECT_EQ(result, 0);
  EXPECT_EQ(contents(), "[倒计时]\r\na=1\r\n");
  EXPECT_EQ(status_of(path.native).st_uid, 0u);
  EXPECT_EQ(entries(), 1u);
}

TEST_F(StoreTest, ReplacedStoreKeepsItsModeAndOwner) {
  write("[倒计时]\r\na=1\r\n");
  ASSERT_EQ(::chmod(path.native.c_str(), 0640), 0);
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(path.native.c_str(), 65534, 65534), 0);
  }
  const struct stat before = status_of(path.native);
  ASSERT_TRUE(store_write_value(path, STORE_SECTION, "a", "2"));
  const struct stat after = status_of(path.native);
  EXPECT_EQ(contents(), "[倒计时]\r\na=2\r\n");
  EXPECT_NE(after.st_ino, before.st_ino);  // replaced, not written in place
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
}

// The store is a link: the write goes to the file it names, beside which the
// temporary and the lock file are made, and the link stays.
TEST_F(StoreTest, LinkedStoreStaysALink) {
  const fs::path sub = dir / "saved";
  fs::create_directory(sub);
  const fs::path real = sub / "targets.ini";
  struct Case {
    const char* name;
    fs::path link_to;   // what djs_cfg.ini points to
    bool make_target;   // false: the link dangles into an existing folder
  } cases[] = {
      {"relative link", "saved/targets.ini", true},
      {"absolute link", real, true},
      {"link to a link", "saved/second.lnk", true},
      {"dangling link", "saved/targets.ini", false},
  };
  fs::create_symlink("targets.ini", sub / "second.lnk");
  for (const Case& c : cases) {
    fs::remove(path.native);
    fs::remove(real);
    fs::remove(sub / "targets.ini.lock");
    if (c.make_target) std::ofstream(real, std::ios::binary) << "[倒计时]\r\na=1\r\n";
    fs::create_symlink(c.link_to, path.native);
    ASSERT_TRUE(store_write_value(path, STORE_SECTION, "a", "2")) << c.name;
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(path.native))) << c.name;
    std::error_code ec;
    EXPECT_EQ(fs::read_symlink(path.native, ec), c.link_to) << c.name;
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(sub / "second.lnk"))) << c.name;
    EXPECT_EQ(contents(), "[倒计时]\r\na=2\r\n") << c.name;
    EXPECT_EQ(store_read_value(path, STORE_SECTION, "a"), "2") << c.name;
    EXPECT_EQ(leftovers(), std::vector<std::string>{"saved"}) << c.name;
    std::vector<std::string> beside;
    for (const auto& e : fs::directory_iterator(sub)) beside.push_back(e.path().filename().string());
    std::sort(beside.begin(), beside.end());
    EXPECT_EQ(beside, (std::vector<std::string>{"second.lnk", "targets.ini", "targets.ini.lock"})) << c.name;
  }
}

TEST_F(StoreTest, LinkLoopIsNotWritten) {
  fs::create_symlink("djs_cfg.ini", path.native);
  EXPECT_FALSE(store_write_value(path, STORE_SECTION, "a", "1"));
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(path.native)));
  EXPECT_EQ(entries(), 1u);
}

}  // namespace
}  // namespace tc
