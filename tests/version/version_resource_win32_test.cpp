// The version resource as Windows reads it: this test program carries the one
// every program of ours gets (tc_add_version_resource) and reads its own file's
// version information back through the version API.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<unsigned char> own_version_info() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
  std::vector<unsigned char> info(size);
  if (size == 0 || !GetFileVersionInfoW(path, 0, size, info.data())) info.clear();
  return info;
}

std::wstring text_value(std::vector<unsigned char>& info, const wchar_t* name) {
  void* value = nullptr;
  UINT length = 0;
  const std::wstring query = std::wstring(L"\\StringFileInfo\\080404b0\\") + name;
  if (!VerQueryValueW(info.data(), query.c_str(), &value, &length) || length == 0) return L"(none)";
  return std::wstring(static_cast<const wchar_t*>(value), length - 1);  // length counts the final zero
}

std::wstring wide(const char* ascii) { return std::wstring(ascii, ascii + std::char_traits<char>::length(ascii)); }

TEST(VersionResource, NumbersAreTheProjectVersion) {
  std::vector<unsigned char> info = own_version_info();
  ASSERT_FALSE(info.empty()) << "no version resource";
  void* value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", &value, &length));
  ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(HIWORD(fixed->dwFileVersionMS), TC_TEST_VERSION_MAJOR);
  EXPECT_EQ(LOWORD(fixed->dwFileVersionMS), TC_TEST_VERSION_MINOR);
  EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
}

TEST(VersionResource, TextsNameTheProductAndVersion) {
  std::vector<unsigned char> info = own_version_info();
  ASSERT_FALSE(info.empty()) << "no version resource";
  EXPECT_EQ(text_value(info, L"ProductName"), L"\u65F6\u95F4\u8BA1\u7B97\u5668");  // 时间计算器
  EXPECT_EQ(text_value(info, L"FileDescription"),
            L"\u65F6\u95F4\u8BA1\u7B97\u5668 version resource test");
  EXPECT_EQ(text_value(info, L"FileVersion"), wide(TC_TEST_VERSION));
  EXPECT_EQ(text_value(info, L"ProductVersion"), wide(TC_TEST_VERSION));
  EXPECT_EQ(text_value(info, L"OriginalFilename"), L"version_resource_tests.exe");
}

}  // namespace
