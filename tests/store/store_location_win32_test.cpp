// Where the store lives on Windows: the per-user folder under the roaming
// application data folder, checked against the APPDATA variable the system sets
// for the same user (Windows and Wine both do).
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "store/file_io.h"
#include "store/store_location.h"
#include "tests/store/store_fixture.h"
#include "tests/support/win32_system.h"

namespace tc {
namespace {

namespace fs = std::filesystem;

using test::environment;

TEST(StoreLocationWin32, PerUserFolderIsTheProgramsFolderInRoamingAppData) {
  const std::wstring appdata = environment(L"APPDATA");
  ASSERT_FALSE(appdata.empty()) << "APPDATA is not set";
  const fs::path folder = per_user_store_directory();
  EXPECT_EQ(folder.native(), appdata + L"\\\u65F6\u95F4\u8BA1\u7B97\u5668");  // \时间计算器
  // Its text form, as the rest of the program sees it, in code page 936.
  EXPECT_EQ(store_path(folder).text, path_text(fs::path(appdata)) + "\\时间计算器\\djs_cfg.ini")
      << readable(store_path(folder).text);
}

TEST_F(StoreTest, FirstSaveIntoAFolderWithAChineseNameMakesIt) {
  const fs::path folder = dir / fs::path(L"Roaming") / fs::path(L"\u65F6\u95F4\u8BA1\u7B97\u5668");
  ASSERT_TRUE(make_store_directory(folder));
  const StorePath p = store_path(folder);
  ASSERT_TRUE(store_write_value(p, STORE_SECTION, DEFAULT_TARGET_NAME, "2021年10月1日"));
  EXPECT_EQ(store_read_value(p, STORE_SECTION, DEFAULT_TARGET_NAME), "2021年10月1日");
  EXPECT_TRUE(directory_writable(folder));
}

}  // namespace
}  // namespace tc
