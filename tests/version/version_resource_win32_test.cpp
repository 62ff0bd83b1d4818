// The version resource as Windows reads it: this test program carries the one
// every program of ours gets (tc_add_version_resource) and reads its own file's
// version information back through the version API.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/support/win32_system.h"

namespace {

using tc::test::VersionInfo;

VersionInfo own_version_info() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return VersionInfo(path);
}

std::wstring wide(const char* ascii) { return std::wstring(ascii, ascii + std::char_traits<char>::length(ascii)); }

TEST(VersionResource, NumbersAreTheProjectVersion) {
  const VersionInfo info = own_version_info();
  const VS_FIXEDFILEINFO* fixed = info.fixed();
  ASSERT_NE(fixed, nullptr) << "no version resource";
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(HIWORD(fixed->dwFileVersionMS), TC_TEST_VERSION_MAJOR);
  EXPECT_EQ(LOWORD(fixed->dwFileVersionMS), TC_TEST_VERSION_MINOR);
  EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
}

TEST(VersionResource, TextsNameTheProductAndVersion) {
  const VersionInfo info = own_version_info();
  ASSERT_FALSE(info.bytes.empty()) << "no version resource";
  EXPECT_EQ(info.text(L"ProductName"), L"\u65F6\u95F4\u8BA1\u7B97\u5668");  // 时间计算器
  EXPECT_EQ(info.text(L"FileDescription"), L"\u65F6\u95F4\u8BA1\u7B97\u5668 version resource test");
  EXPECT_EQ(info.text(L"FileVersion"), wide(TC_TEST_VERSION));
  EXPECT_EQ(info.text(L"ProductVersion"), wide(TC_TEST_VERSION));
  EXPECT_EQ(info.text(L"OriginalFilename"), L"version_resource_tests.exe");
}

}  // namespace
