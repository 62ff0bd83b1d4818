// Where the store lives on POSIX: the XDG per-user folder from the environment,
// and the program folder's permissions as an unprivileged user sees them.
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "store/store_location.h"
#include "tests/store/store_fixture.h"

namespace tc {
namespace {

namespace fs = std::filesystem;

// Sets or unsets an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

std::string account_home() {
  const passwd* entry = ::getpwuid(::geteuid());
  return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "";
}

struct EnvCase {
  const char* name;
  const char* xdg_config_home;  // null: unset
  const char* home;             // null: unset
  const char* expected;         // null: the account's home directory + "/.config/time-calculator"
};

const EnvCase ENV_CASES[] = {
    {"ConfigHomeWins", "/x/config", "/home/u", "/x/config/time-calculator"},
    {"ConfigHomeWithTrailingSlash", "/x/config/", "/home/u", "/x/config/time-calculator"},
    {"RelativeConfigHomeIsIgnored", "x/config", "/home/u", "/home/u/.config/time-calculator"},
    {"EmptyConfigHomeIsIgnored", "", "/home/u", "/home/u/.config/time-calculator"},
    {"UnsetConfigHomeMeansHome", nullptr, "/home/u", "/home/u/.config/time-calculator"},
    {"UnsetHomeMeansTheAccountsHome", nullptr, nullptr, nullptr},
    {"RelativeHomeMeansTheAccountsHome", nullptr, "home/u", nullptr},
};

class PerUserFolder : public ::testing::TestWithParam<EnvCase> {};

TEST_P(PerUserFolder, FollowsTheXdgRules) {
  const EnvCase& c = GetParam();
  const ScopedEnv config("XDG_CONFIG_HOME", c.xdg_config_home);
  const ScopedEnv home("HOME", c.home);
  const std::string expected = c.expected ? c.expected : account_home() + "/.config/time-calculator";
  EXPECT_EQ(fs::path(expected).lexically_normal(), per_user_store_directory().lexically_normal());
}

INSTANTIATE_TEST_SUITE_P(StoreLocation, PerUserFolder, ::testing::ValuesIn(ENV_CASES),
                         [](const auto& p) { return std::string(p.param.name); });

// Runs fn as the unprivileged user "nobody" in a child process (root ignores
// permissions); its exit status, or 3 when privileges cannot be dropped.
template <class F>
int as_nobody(F fn) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
    ::_exit(fn());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

// The program's folder read-only (as /usr/bin is to its users), and a home under
// dir that the unprivileged user owns.
struct ReadOnlyProgram : StoreTest {
  fs::path program, home, per_user;
  void SetUp() override {
    StoreTest::SetUp();
    program = dir / "bin";
    home = dir / "home";
    per_user = home / ".config" / "time-calculator";
    fs::create_directories(program);
    fs::create_directory(home);
    ::chmod(dir.c_str(), 0711);
    ::chmod(program.c_str(), 0555);
    ::chmod(home.c_str(), 0755);
    if (::geteuid() == 0) {
      ASSERT_EQ(::chown(home.c_str(), 65534, 65534), 0);
    }
  }
  // Runs fn as the unprivileged user with HOME set to home.
  template <class F>
  int as_user(F fn) {
    return as_nobody([&] {
      ::unsetenv("XDG_CONFIG_HOME");
      ::setenv("HOME", home.c_str(), 1);
      return fn();
    });
  }
};

TEST_F(ReadOnlyProgram, WithoutAStoreBesideItTheStoreIsPerUser) {
  const int result = as_user([&] {
    if (directory_writable(program)) return 10;
    if (store_directory(program) != per_user) return 11;
    if (fs::exists(home / ".config")) return 12;  // made on the first save, not before
    return 0;
  });
  if (result == 3) GTEST_SKIP() << "cannot drop privileges here";
  EXPECT_EQ(result, 0);
}

TEST_F(ReadOnlyProgram, AStoreBesideItThatTheUserMayWriteKeepsTheStoreThere) {
  ::chmod(program.c_str(), 0755);
  const fs::path store = program / "djs_cfg.ini";
  std::ofstream(store, std::ios::binary) << "[\xB5\xB9\xBC\xC6\xCA\xB1]\r\n";
  ::chmod(program.c_str(), 0555);
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(store.c_str(), 65534, 65534), 0);
  }
  const int result = as_user([&] { return store_directory(program) == program ? 0 : 10; });
  if (result == 3) GTEST_SKIP() << "cannot drop privileges here";
  EXPECT_EQ(result, 0);
}

// The installed program once run by the administrator, who may write /usr/bin:
// the store it left there is not the user's to write, so the user's saves go to
// the per-user folder instead of failing unnoticed.
TEST_F(ReadOnlyProgram, AStoreBesideItThatTheUserMayNotWriteIsLeftToItsOwner) {
  ::chmod(program.c_str(), 0755);
  std::ofstream(program / "djs_cfg.ini", std::ios::binary) << "[\xB5\xB9\xBC\xC6\xCA\xB1]\r\n";
  ::chmod((program / "djs_cfg.ini").c_str(), 0644);
  ::chmod(program.c_str(), 0555);
  const int result = as_user([&] { return store_directory(program) == per_user ? 0 : 10; });
  if (result == 3 || ::geteuid() != 0) GTEST_SKIP() << "needs a store owned by another user";
  EXPECT_EQ(result, 0);
}

TEST_F(ReadOnlyProgram, TheFirstSaveMakesTheFolderForItsOwnerOnly) {
  const int result = as_user([&] {
    const fs::path folder = store_directory(program);
    if (!make_store_directory(folder)) return 10;
    return store_write_value(store_path(folder), STORE_SECTION, DEFAULT_TARGET_NAME, "2021年10月1日") ? 0 : 11;
  });
  if (result == 3) GTEST_SKIP() << "cannot drop privileges here";
  ASSERT_EQ(result, 0);
  struct stat st {};
  ASSERT_EQ(::stat(per_user.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  ASSERT_EQ(::stat((home / ".config").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  ASSERT_EQ(::stat(home.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0755u) << "an existing folder keeps its mode";
  std::ifstream f(per_user / "djs_cfg.ini", std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  EXPECT_EQ(ss.str(), "[倒计时]\r\n目标时间=2021年10月1日\r\n") << readable(ss.str());
  EXPECT_FALSE(fs::exists(program / "djs_cfg.ini"));
}

}  // namespace
}  // namespace tc
