// Where the store lives on Windows: the roaming application data folder
// (SHGetKnownFolderPath, FOLDERID_RoamingAppData, usually
// C:\Users\<name>\AppData\Roaming) with the program's own folder 时间计算器 in it,
// and a write test of the program's folder that asks the file system itself.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// The folder id defined here rather than taken from libuuid, whose one object
// file of every id would add about 130 KB to the program.
#include <initguid.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <bit>
#include <string>

#include "store/store_location.h"

namespace tc {
namespace {

// A function of a system DLL, loaded when first asked for: a start from a folder
// of the user's own never needs the shell, and importing it made every start
// load shell32 with shlwapi and shcore before the window (seen under Wine). The
// DLL is named by its full path in the system folder, never searched for beside
// the program. Null when it cannot be had.
template <class F>
F* system_function(const wchar_t* dll, const char* name) {
  wchar_t folder[MAX_PATH];
  const UINT n = GetSystemDirectoryW(folder, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return nullptr;
  std::wstring path(folder, n);
  path += L'\\';
  path += dll;
  const HMODULE module = LoadLibraryW(path.c_str());  // kept loaded for the process
  if (module == nullptr) return nullptr;
  const FARPROC proc = GetProcAddress(module, name);
  return proc == nullptr ? nullptr : std::bit_cast<F*>(proc);
}

}  // namespace

bool directory_writable(const std::filesystem::path& directory) {
  // Access rights on Windows come from ACLs, inheritance, privileges and the
  // medium; making a file is the one test that sees them all. The probe is
  // hidden, has a name of this process alone and is gone when its handle closes.
  std::wstring probe = directory.native();
  if (probe.empty()) return false;
  if (probe.back() != L'\\' && probe.back() != L'/') probe += L'\\';
  probe += L".djs_cfg.probe.";
  // The process id in decimal, by hand: std::to_wstring would link the wide
  // printf (about 20 KB) into the program for this one number.
  wchar_t digits[16];
  int n = 0;
  for (DWORD id = GetCurrentProcessId(); n == 0 || id != 0; id /= 10) digits[n++] = static_cast<wchar_t>(L'0' + id % 10);
  while (n > 0) probe += digits[--n];
  const HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE,
                                  nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

bool file_writable(const std::filesystem::path& file) {
  // The read-only attribute first (an open for writing would say the same), then
  // an open for writing that every other opener may share: it changes nothing.
  const DWORD attributes = GetFileAttributesW(file.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) != 0) return false;
  const HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  CloseHandle(handle);
  return true;
}

std::filesystem::path per_user_store_directory() {
  static auto* const known_folder = system_function<decltype(SHGetKnownFolderPath)>(L"shell32.dll", "SHGetKnownFolderPath");
  static auto* const free_memory = system_function<decltype(CoTaskMemFree)>(L"ole32.dll", "CoTaskMemFree");
  if (known_folder == nullptr || free_memory == nullptr) return {};
  PWSTR roaming = nullptr;
  std::filesystem::path result;
  // KF_FLAG_DONT_VERIFY: the folder's path even when it does not exist yet; the
  // first save makes it.
  if (SUCCEEDED(known_folder(FOLDERID_RoamingAppData, KF_FLAG_DONT_VERIFY, nullptr, &roaming)) &&
      roaming != nullptr && roaming[0] != L'\0') {
    std::wstring folder = roaming;
    if (folder.back() != L'\\') folder += L'\\';
    folder += L"时间计算器";
    result = std::filesystem::path(folder);
  }
  free_memory(roaming);  // also owed after a failure
  return result;
}

bool make_store_directory(const std::filesystem::path& directory) {
  // The shell's own call makes every missing parent too; std::filesystem's would
  // link its file copying, streams and locales into the program (about 400 KB).
  // It wants a full path with backslashes: the folder's, as the system resolves it.
  const DWORD n = GetFullPathNameW(directory.c_str(), 0, nullptr, nullptr);
  if (n == 0) return false;
  std::wstring full(n, L'\0');
  full.resize(GetFullPathNameW(directory.c_str(), n, full.data(), nullptr));
  static auto* const create_directories =
      system_function<decltype(SHCreateDirectoryExW)>(L"shell32.dll", "SHCreateDirectoryExW");
  if (create_directories != nullptr) create_directories(nullptr, full.c_str(), nullptr);
  const DWORD attributes = GetFileAttributesW(full.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace tc
