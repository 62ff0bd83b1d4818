// rewrite_file on Windows, on wide paths: a link followed with
// GetFinalPathNameByHandleW, writers serialised by LockFileEx on a lock file, a
// temporary file per write made with CREATE_NEW, MoveFileExW over the file. The
// wait for a turn and for a move another reader holds up share one deadline.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

#include "store/file_io.h"

namespace tc {
namespace {

namespace fs = std::filesystem;

// Attributes a replaced store passes on to the file that replaces it.
constexpr DWORD KEPT_ATTRIBUTES = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                  FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// The file a path names: a symbolic link (a reparse point) resolved to its final
// target; any other path is itself. nullopt for a link that leads nowhere.
std::optional<fs::path> follow_links(const fs::path& p) {
  const DWORD attributes = GetFileAttributesW(p.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return p;
  const HANDLE h = CreateFileW(p.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;
  std::wstring final_path(MAX_PATH, L'\0');
  DWORD n = GetFinalPathNameByHandleW(h, final_path.data(), static_cast<DWORD>(final_path.size()), 0);
  if (n >= final_path.size()) {
    final_path.resize(n + 1);
    n = GetFinalPathNameByHandleW(h, final_path.data(), static_cast<DWORD>(final_path.size()), 0);
  }
  CloseHandle(h);
  if (n == 0 || n >= final_path.size()) return std::nullopt;
  final_path.resize(n);
  return fs::path(final_path);
}

// Absent, or a file that is not read-only and no directory; the attributes of a
// present one.
bool writable(const fs::path& file, DWORD& attributes) {
  attributes = GetFileAttributesW(file.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return GetLastError() == ERROR_FILE_NOT_FOUND;
  return (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) == 0;
}

// One byte of the lock file, taken (and polled for, up to the deadline) or let go.
bool lock_byte(HANDLE h, DWORD byte, ULONGLONG deadline) {
  DWORD pause = 1;
  for (;;) {
    OVERLAPPED at{};
    at.Offset = byte;
    if (LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) return true;
    const DWORD error = GetLastError();
    if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING) return false;
    if (GetTickCount64() >= deadline) return false;
    Sleep(pause);
    pause = pause < 4 ? pause * 2 : 4;
  }
}

void unlock_byte(HANDLE h, DWORD byte) {
  OVERLAPPED at{};
  at.Offset = byte;
  UnlockFileEx(h, 0, 1, 0, &at);
}

// The writers' turn, as on POSIX: byte 0 of the lock file is the queue, byte 1
// the file; a writer holds the queue only until it has the file, so two writers
// alternate.
class TurnLock {
 public:
  TurnLock(const fs::path& lock_path, ULONGLONG deadline) {
    h_ = CreateFileW(lock_path.c_str(), GENERIC_READ | GENERIC_WRITE,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h_ == INVALID_HANDLE_VALUE) return;
    if (!lock_byte(h_, 0, deadline)) return;
    held_ = lock_byte(h_, 1, deadline);
    unlock_byte(h_, 0);
  }
  ~TurnLock() {
    if (h_ == INVALID_HANDLE_VALUE) return;
    if (held_) unlock_byte(h_, 1);
    CloseHandle(h_);
  }
  TurnLock(const TurnLock&) = delete;
  TurnLock& operator=(const TurnLock&) = delete;
  bool held() const { return held_; }

 private:
  HANDLE h_ = INVALID_HANDLE_VALUE;
  bool held_ = false;
};

void remove_temporaries(const fs::path& folder, const std::wstring& file_name) {
  const std::wstring pattern = (folder / (L"." + file_name + L"*")).native();
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if (is_temporary_of<wchar_t>(found.cFileName, file_name)) DeleteFileW((folder / found.cFileName).c_str());
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

// A temporary file of this write's own beside the file, made exclusively.
HANDLE make_temporary(const fs::path& folder, const std::wstring& file_name, DWORD attributes, fs::path& name) {
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    const unsigned long long unique = GetCurrentProcessId() * 1'000'003ull + (counter++) * 7919ull +
                                      static_cast<unsigned long long>(now.QuadPart);
    name = folder / (L"." + file_name + L"." + std::to_wstring(unique % 1'000'000'007ull) + L".tmp");
    const HANDLE h = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, attributes, nullptr);
    if (h != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return h;
  }
  return INVALID_HANDLE_VALUE;
}

bool write_all(HANDLE h, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const std::size_t left = bytes.size() - done;
    const DWORD chunk = static_cast<DWORD>(left < 0x40000000u ? left : 0x40000000u);
    DWORD written = 0;
    if (!WriteFile(h, bytes.data() + done, chunk, &written, nullptr) || written == 0) return false;
    done += written;
  }
  return true;
}

bool replace(const fs::path& target, const fs::path& folder, const std::wstring& file_name, const std::string& bytes,
             DWORD old_attributes, ULONGLONG deadline) {
  fs::path temp;
  const DWORD attributes = old_attributes == INVALID_FILE_ATTRIBUTES ? FILE_ATTRIBUTE_NORMAL
                                                                     : (old_attributes & KEPT_ATTRIBUTES);
  const HANDLE h = make_temporary(folder, file_name, attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes, temp);
  if (h == INVALID_HANDLE_VALUE) return false;
  bool ok = write_all(h, bytes) && FlushFileBuffers(h) != 0;
  ok = (CloseHandle(h) != 0) && ok;
  // The move replaces the store in one step and returns only once it is on disk.
  // Another copy of the program may be reading the store this moment: Windows
  // lets the move go ahead (the reads share the file for deletion), Wine refuses
  // it while the file is open, so a refused move is tried again until the
  // deadline.
  DWORD pause = 1;
  for (;;) {
    if (!ok) break;
    if (MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    const DWORD error = GetLastError();
    ok = (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION) && GetTickCount64() < deadline;
    if (ok) Sleep(pause);
    pause = pause < 4 ? pause * 2 : 4;
  }
  DeleteFileW(temp.c_str());
  return false;
}

}  // namespace

bool rewrite_file(const fs::path& path, const FileEdit& edit, int wait_ms) {
  const std::optional<fs::path> target = follow_links(path);
  if (!target) return false;
  const fs::path folder = target->parent_path();
  const std::wstring file_name = target->filename().native();
  DWORD attributes = INVALID_FILE_ATTRIBUTES;
  // Checked before taking a turn (a refused write makes no lock file) and again
  // holding it, when another writer may have made or replaced the file. Windows
  // refuses to move a file over a read-only one; the check makes that hold
  // wherever the move would succeed (Wine renames over it).
  if (!writable(*target, attributes)) return false;
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(wait_ms);
  const TurnLock lock(folder / (file_name + L".lock"), deadline);
  if (!lock.held() || !writable(*target, attributes)) return false;

  remove_temporaries(folder, file_name);
  std::string old_bytes;
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    std::optional<std::string> read = read_whole_file(*target);
    if (!read) return false;  // present but unreadable: never replace what we cannot keep
    old_bytes = std::move(*read);
  }
  const std::optional<std::string> new_bytes = edit(old_bytes);
  return new_bytes && replace(*target, folder, file_name, *new_bytes, attributes, deadline);
}

}  // namespace tc
