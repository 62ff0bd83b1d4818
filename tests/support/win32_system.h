// What Windows tells a test about its process and its files: an environment
// variable, and a program file's version resource read through the version API.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tc::test {

// The variable's value; empty when it is not set.
std::wstring environment(const wchar_t* name);

// A file's version resource; `bytes` is empty when it has none.
struct VersionInfo {
  std::vector<unsigned char> bytes;

  explicit VersionInfo(const std::filesystem::path& file);
  // The fixed part (numbers, file type), or null.
  const VS_FIXEDFILEINFO* fixed() const;
  // A text of the Chinese (PRC), Unicode block; "(none)" when it is missing.
  std::wstring text(const wchar_t* name) const;
};

}  // namespace tc::test
