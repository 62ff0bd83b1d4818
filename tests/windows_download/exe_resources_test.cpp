// What Windows reads from the calculator's .exe before it runs it: the version
// resource (through the version API) and the manifest (through the activation
// context the system makes from it: common controls 6, the DPI awareness, the
// run level). The exe is the build's time-calculator.exe, or the file named by
// TC_EXE_UNDER_TEST (the one unpacked from the download).
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/win32_system.h"

namespace {

namespace fs = std::filesystem;

using tc::test::environment;
using tc::test::VersionInfo;

fs::path exe_under_test() {
  const std::wstring given = environment(L"TC_EXE_UNDER_TEST");
  if (!given.empty()) return fs::path(given);
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  return (fs::path(self).parent_path() / TC_PROGRAM).lexically_normal();
}

std::wstring wide(const char* ascii) { return std::wstring(ascii, ascii + std::char_traits<char>::length(ascii)); }

// --- the version resource ------------------------------------------------------

TEST(ExeResources, VersionNumbersAreTheProjectVersion) {
  const VersionInfo info(exe_under_test());
  const VS_FIXEDFILEINFO* fixed = info.fixed();
  ASSERT_NE(fixed, nullptr) << "no version resource in " << exe_under_test();
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(HIWORD(fixed->dwFileVersionMS), TC_TEST_VERSION_MAJOR);
  EXPECT_EQ(LOWORD(fixed->dwFileVersionMS), TC_TEST_VERSION_MINOR);
  EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
  EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
}

TEST(ExeResources, VersionTextsNameTheProgramItsVersionAndFile) {
  const VersionInfo info(exe_under_test());
  ASSERT_FALSE(info.bytes.empty()) << "no version resource in " << exe_under_test();
  // The shell shows FileDescription as the running program's name.
  EXPECT_EQ(info.text(L"ProductName"), L"\u65F6\u95F4\u8BA1\u7B97\u5668");      // 时间计算器
  EXPECT_EQ(info.text(L"FileDescription"), L"\u65F6\u95F4\u8BA1\u7B97\u5668");  // 时间计算器
  EXPECT_EQ(info.text(L"FileVersion"), wide(TC_TEST_VERSION));
  EXPECT_EQ(info.text(L"ProductVersion"), wide(TC_TEST_VERSION));
  EXPECT_EQ(info.text(L"OriginalFilename"), L"time-calculator.exe");
}

// --- the manifest, as the system's activation context -----------------------------

struct ActivationContext {
  HANDLE handle = INVALID_HANDLE_VALUE;

  explicit ActivationContext(const fs::path& exe) {
    ACTCTXW ctx{};
    ctx.cbSize = sizeof ctx;
    ctx.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    ctx.lpSource = exe.c_str();
    ctx.lpResourceName = MAKEINTRESOURCEW(1);  // a program's own manifest
    handle = CreateActCtxW(&ctx);
  }
  ~ActivationContext() {
    if (handle != INVALID_HANDLE_VALUE) ReleaseActCtx(handle);
  }
  ActivationContext(const ActivationContext&) = delete;
  ActivationContext& operator=(const ActivationContext&) = delete;

  // The encoded identities of the program's assembly and the ones it depends on.
  std::vector<std::wstring> assemblies() const {
    std::vector<std::wstring> result;
    SIZE_T n = 0;
    QueryActCtxW(0, handle, nullptr, ActivationContextDetailedInformation, nullptr, 0, &n);
    std::vector<unsigned char> detail(n);
    if (n == 0 || !QueryActCtxW(0, handle, nullptr, ActivationContextDetailedInformation, detail.data(), n, &n)) {
      return result;
    }
    const auto* info = reinterpret_cast<const ACTIVATION_CONTEXT_DETAILED_INFORMATION*>(detail.data());
    for (DWORD i = 1; i <= info->ulAssemblyCount; ++i) {
      SIZE_T m = 0;
      QueryActCtxW(0, handle, &i, AssemblyDetailedInformationInActivationContext, nullptr, 0, &m);
      std::vector<unsigned char> one(m);
      if (m == 0 || !QueryActCtxW(0, handle, &i, AssemblyDetailedInformationInActivationContext, one.data(), m, &m)) {
        continue;
      }
      const auto* a = reinterpret_cast<const ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION*>(one.data());
      if (a->lpAssemblyEncodedAssemblyIdentity != nullptr) result.emplace_back(a->lpAssemblyEncodedAssemblyIdentity);
    }
    return result;
  }
  // A windowsSettings value, or "(none)".
  std::wstring setting(const wchar_t* name) const {
    wchar_t value[256] = {};
    SIZE_T written = 0;
    if (!QueryActCtxSettingsW(0, handle, nullptr, name, value, 256, &written)) return L"(none)";
    return value;
  }
};

TEST(ExeResources, ManifestAsksForCommonControls6) {
  const ActivationContext ctx(exe_under_test());
  ASSERT_NE(ctx.handle, INVALID_HANDLE_VALUE) << "no manifest the system accepts, error " << GetLastError();
  bool found = false;
  for (const std::wstring& identity : ctx.assemblies()) {
    if (identity.rfind(L"Microsoft.Windows.Common-Controls,", 0) != 0) continue;
    found = true;
    // The system may hand a later 6.x than the 6.0.0.0 asked for.
    EXPECT_NE(identity.find(L"version=\"6."), std::wstring::npos) << identity;
  }
  EXPECT_TRUE(found) << "no dependency on the common controls";
}

TEST(ExeResources, ManifestNamesTheProgramWithItsVersion) {
  const ActivationContext ctx(exe_under_test());
  ASSERT_NE(ctx.handle, INVALID_HANDLE_VALUE) << "no manifest the system accepts, error " << GetLastError();
  const std::vector<std::wstring> assemblies = ctx.assemblies();
  ASSERT_FALSE(assemblies.empty());
  // The program's own assembly comes first.
  EXPECT_EQ(assemblies.front().rfind(L"TimeCalculator,", 0), 0u) << assemblies.front();
  EXPECT_NE(assemblies.front().find(L"version=\"" + wide(TC_TEST_VERSION_FOUR) + L"\""), std::wstring::npos)
      << assemblies.front();
}

TEST(ExeResources, ManifestDeclaresPerMonitorDpiAwareness) {
  const ActivationContext ctx(exe_under_test());
  ASSERT_NE(ctx.handle, INVALID_HANDLE_VALUE) << "no manifest the system accepts, error " << GetLastError();
  EXPECT_EQ(ctx.setting(L"dpiAware"), L"true/pm");
}

TEST(ExeResources, ManifestRunsTheProgramAsItsInvokerWithoutUiAccess) {
  const ActivationContext ctx(exe_under_test());
  ASSERT_NE(ctx.handle, INVALID_HANDLE_VALUE) << "no manifest the system accepts, error " << GetLastError();
  ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION level{};
  SIZE_T n = 0;
  ASSERT_TRUE(QueryActCtxW(0, ctx.handle, nullptr, RunlevelInformationInActivationContext, &level, sizeof level, &n));
  EXPECT_EQ(level.RunLevel, ACTCTX_RUN_LEVEL_AS_INVOKER);
  EXPECT_EQ(level.UiAccess, 0u);
}

// The newer DPI setting, which this Wine does not answer through the activation
// context, read from the manifest's own text: per-monitor version 2 first, per
// monitor where that is unknown.
TEST(ExeResources, ManifestTextDeclaresPerMonitorV2) {
  const HMODULE exe = LoadLibraryExW(exe_under_test().c_str(), nullptr,
                                     LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(exe, nullptr) << "cannot load " << exe_under_test();
  const HRSRC found = FindResourceW(exe, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
  ASSERT_NE(found, nullptr) << "no manifest resource 1";
  const auto* bytes = static_cast<const char*>(LockResource(LoadResource(exe, found)));
  const std::string text(bytes, SizeofResource(exe, found));
  FreeLibrary(exe);
  const std::size_t element = text.find("<dpiAwareness");
  ASSERT_NE(element, std::string::npos) << text;
  EXPECT_NE(text.find(">PerMonitorV2, PerMonitor</dpiAwareness>", element), std::string::npos) << text;
}

}  // namespace
