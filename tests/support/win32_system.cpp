/*
 * Wraps two Windows queries for the tests. The VersionInfo constructor copies a file's whole
 * version resource into bytes once; fixed and text then query that copy with VerQueryValueW,
 * answering null or "(none)" when bytes is empty or a query fails or finds nothing.
 */
#include "tests/support/win32_system.h"

namespace tc::test {

std::wstring environment(const wchar_t* name) {
  std::wstring value(32768, L'\0');
  const DWORD n = GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
  // A result not below the buffer size means the buffer was too small, so it is treated as empty,
  // like an unset variable.
  value.resize(n < value.size() ? n : 0);
  return value;
}

VersionInfo::VersionInfo(const std::filesystem::path& file) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
  bytes.resize(size);
  if (size == 0 || !GetFileVersionInfoW(file.c_str(), 0, size, bytes.data())) bytes.clear();
}

const VS_FIXEDFILEINFO* VersionInfo::fixed() const {
  void* value = nullptr;
  UINT length = 0;
  if (bytes.empty() || !VerQueryValueW(bytes.data(), L"\\", &value, &length) || length != sizeof(VS_FIXEDFILEINFO)) {
    return nullptr;
  }
  return static_cast<const VS_FIXEDFILEINFO*>(value);
}

std::wstring VersionInfo::text(const wchar_t* name) const {
  void* value = nullptr;
  UINT length = 0;
  const std::wstring query = std::wstring(L"\\StringFileInfo\\080404b0\\") + name;
  if (bytes.empty() || !VerQueryValueW(bytes.data(), query.c_str(), &value, &length) || length == 0) return L"(none)";
  return std::wstring(static_cast<const wchar_t*>(value), length - 1);  // length counts the final zero
}

}  // namespace tc::test
