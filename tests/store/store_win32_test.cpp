// The store's file layer on Windows: wide paths for folder names code page 936
// cannot express, the drive-root join, the ways a write can be refused by the
// file system (a read-only store, a store another program holds open), and a
// writer terminated at random moments.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <random>

#include "store/file_io.h"
#include "store/store.h"
#include "tests/store/store_fixture.h"

namespace tc {
namespace {

namespace fs = std::filesystem;

// Hangul has no code page 936 form; the Chinese characters have.
TEST_F(StoreTest, FolderNameWithoutACp936FormStillHoldsTheStore) {
  const fs::path sub = dir / fs::path(L"\uD55C\uAE00 \u5012\u8BA1\u65F6");  // "한글 倒计时"
  ASSERT_TRUE(fs::create_directory(sub));
  const StorePath p = store_path(sub);
  EXPECT_EQ(p.native.native(), sub.native() + L"\\djs_cfg.ini");
  EXPECT_EQ(p.text, path_text(dir) + "\\?? 倒计时\\djs_cfg.ini") << readable(p.text);
  ASSERT_TRUE(store_write_value(p, STORE_SECTION, DEFAULT_TARGET_NAME, "2021年10月1日"));
  EXPECT_TRUE(store_exists(p));
  EXPECT_EQ(store_read_value(p, STORE_SECTION, DEFAULT_TARGET_NAME), "2021年10月1日");
  // The bytes on disk, read through the wide name by the C runtime.
  FILE* f = _wfopen(p.native.c_str(), L"rb");
  ASSERT_NE(f, nullptr);
  char buffer[64] = {};
  const std::size_t n = std::fread(buffer, 1, sizeof buffer, f);
  std::fclose(f);
  EXPECT_EQ(std::string(buffer, n), "[倒计时]\r\n目标时间=2021年10月1日\r\n");
  EXPECT_EQ(leftovers_in(sub), std::vector<std::string>{});  // no temporary left
}

TEST(PathText, Cp936FormOfWideNames) {
  struct Case { const char* name; std::wstring wide; std::string text; } cases[] = {
      {"hangul syllables", L"\uD55C\uAE00", "??"},
      {"emoji as one surrogate pair", L"a\U0001F600b", "a?b"},
      {"lone high surrogate", std::wstring(L"a") + wchar_t(0xD800) + L"b", "a?b"},
      {"lone low surrogate at the end", std::wstring(L"a") + wchar_t(0xDC00), "a?"},
      {"greek, cyrillic and chinese kept", L"\u03A9\u0436\u65F6\u95F4", "Ωж时间"},
      {"euro sign is byte 0x80", L"\u20AC", "\x80"},
      {"drive path with backslashes", L"C:\\a\\b", "C:\\a\\b"},
      {"empty", L"", ""},
  };
  for (const Case& c : cases) EXPECT_TEXT_EQ(path_text(fs::path(c.wide)), c.text) << c.name;
}

TEST(FileInDirectory, JoinsWithOneBackslash) {
  struct Case { const char* name; std::wstring directory; std::wstring joined; } cases[] = {
      {"drive without separator", L"C:", L"C:\\djs_cfg.ini"},
      {"drive root", L"C:\\", L"C:\\djs_cfg.ini"},
      {"folder", L"C:\\a b", L"C:\\a b\\djs_cfg.ini"},
      {"no directory", L"", L"djs_cfg.ini"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(file_in_directory(fs::path(c.directory), "djs_cfg.ini").native(), c.joined) << c.name;
  }
  EXPECT_EQ(store_path(fs::path(L"C:")).text, "C:\\djs_cfg.ini");
}

TEST_F(StoreTest, ReadOnlyStoreKeepsItsBytes) {
  write("[倒计时]\r\na=1\r\n");
  ASSERT_TRUE(SetFileAttributesW(path.native.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(store_write_value(path, STORE_SECTION, "a", "2"));
  EXPECT_EQ(contents(), "[倒计时]\r\na=1\r\n");
  EXPECT_EQ(store_read_value(path, STORE_SECTION, "a"), "1");  // still readable
  EXPECT_EQ(entries(), 1u);
  SetFileAttributesW(path.native.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A replaced store keeps the attributes a user gave it (hidden, here).
TEST_F(StoreTest, ReplacedStoreKeepsItsAttributes) {
  write("[倒计时]\r\na=1\r\n");
  ASSERT_TRUE(SetFileAttributesW(path.native.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
  if ((GetFileAttributesW(path.native.c_str()) & FILE_ATTRIBUTE_HIDDEN) == 0) GTEST_SKIP() << "attributes not kept here";
  ASSERT_TRUE(store_write_value(path, STORE_SECTION, "a", "2"));
  EXPECT_EQ(contents(), "[倒计时]\r\na=2\r\n");
  EXPECT_NE(GetFileAttributesW(path.native.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
  SetFileAttributesW(path.native.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(StoreTest, StoreHeldOpenByAnotherProgram) {
  write("[倒计时]\r\na=1\r\n");
  // Another program reading the store and sharing it for reading only: the store
  // can be read, but not replaced while it is open.
  const HANDLE other = CreateFileW(path.native.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  EXPECT_EQ(store_read_value(path, STORE_SECTION, "a"), "1");
  EXPECT_FALSE(store_write_value(path, STORE_SECTION, "a", "2"));
  EXPECT_EQ(leftovers(), std::vector<std::string>{});
  CloseHandle(other);
  EXPECT_EQ(contents(), "[倒计时]\r\na=1\r\n");
  // Once it is closed, the next write goes through.
  ASSERT_TRUE(store_write_value(path, STORE_SECTION, "a", "2"));
  EXPECT_EQ(contents(), "[倒计时]\r\na=2\r\n");
}

TEST_F(StoreTest, StoreOpenWithoutSharingReadsAsEmpty) {
  write("[倒计时]\r\na=1\r\n");
  const HANDLE other =
      CreateFileW(path.native.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(store_exists(path));
  EXPECT_TRUE(store_read_file(path).bytes.empty());
  EXPECT_EQ(store_read_value(path, STORE_SECTION, "a", "dflt"), "dflt");
  EXPECT_FALSE(store_write_value(path, STORE_SECTION, "a", "2"));
  CloseHandle(other);
  EXPECT_EQ(contents(), "[倒计时]\r\na=1\r\n");
  EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

// A writer process terminated at random moments never leaves a torn store: after
// every termination the file holds the old or the new value, and the next write
// cleans up whatever temporary was left.
TEST_F(StoreTest, TerminatedWriterNeverTearsTheFile) {
  const std::string padding(3000, 'p');  // a larger file makes a torn write likelier
  ASSERT_TRUE(store_write_value(path, STORE_SECTION, "t", "2021年1月1日"));
  ASSERT_TRUE(store_write_value(path, STORE_SECTION, "pad", padding));
  const std::string old_file = "[倒计时]\r\nt=2021年1月1日\r\npad=" + padding + "\r\n";
  const std::string new_file = "[倒计时]\r\nt=2022年2月2日\r\npad=" + padding + "\r\n";
  ASSERT_EQ(contents(), old_file);
  const fs::path writer = run_directory() / L"store_writer.exe";
  ASSERT_TRUE(fs::exists(writer));
  std::wstring command = L"\"" + writer.native() + L"\" \"" + dir.native() + L"\"";
  std::mt19937 rng(5);
  int temporaries_left = 0;
  for (int round = 0; round < 200; ++round) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    std::wstring line = command;  // CreateProcessW may write to it
    ASSERT_TRUE(CreateProcessW(writer.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                               &child))
        << "round " << round << ", error " << GetLastError();
    // Once the writer has flipped the value, it is in its loop: stop it a few
    // milliseconds later, at a moment nobody chose.
    const Text before = store_read_value(path, STORE_SECTION, "t");
    for (int waited = 0; waited < 10000 && store_read_value(path, STORE_SECTION, "t") == before; ++waited) Sleep(1);
    Sleep(static_cast<DWORD>(rng() % 4));
    TerminateProcess(child.hProcess, 1);
    WaitForSingleObject(child.hProcess, INFINITE);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    const std::string after = contents();
    ASSERT_TRUE(after == old_file || after == new_file) << "round " << round << ": " << readable(after.substr(0, 40));
    if (!leftovers().empty()) ++temporaries_left;
    ASSERT_TRUE(store_write_value(path, STORE_SECTION, "t", round % 2 != 0 ? "2021年1月1日" : "2022年2月2日"));
    ASSERT_EQ(leftovers(), std::vector<std::string>{}) << "round " << round;
  }
  std::cout << "terminations that left a temporary file: " << temporaries_left << " of 200\n";
}

// Two writer processes saving 500 names each into one store at the same time:
// every name is kept and every line whole.
TEST_F(StoreTest, TwoProcessesSavingAtOnceKeepEveryName) {
  ASSERT_TRUE(store_write_value(path, STORE_SECTION, DEFAULT_TARGET_NAME, "2021年10月1日"));
  constexpr int NAMES = 500;
  const std::string prefixes[] = {"jia", "yi"};
  const fs::path writer = run_directory() / L"store_writer.exe";
  ASSERT_TRUE(fs::exists(writer));
  PROCESS_INFORMATION children[2]{};
  for (int w = 0; w < 2; ++w) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    std::wstring line = L"\"" + writer.native() + L"\" \"" + dir.native() + L"\" " +
                        std::wstring(prefixes[w].begin(), prefixes[w].end()) + L" " + std::to_wstring(NAMES);
    ASSERT_TRUE(CreateProcessW(writer.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                               &children[w]));
  }
  for (PROCESS_INFORMATION& child : children) {
    EXPECT_EQ(WaitForSingleObject(child.hProcess, 300000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeProcess(child.hProcess, &code);
    EXPECT_EQ(code, 0u) << "writes that failed (100: 100 or more)";
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
  }
  bool whole = false;
  const std::vector<std::string> lines = sorted_lines(whole);
  EXPECT_TRUE(whole) << "a line does not end in CR LF";
  EXPECT_EQ(lines, two_writer_lines(prefixes, NAMES, "2030年1月1日"));
  EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

// A store that is a symbolic link stays one: the file it names is replaced.
TEST_F(StoreTest, LinkedStoreStaysALink) {
  const fs::path sub = dir / L"saved";
  ASSERT_TRUE(fs::create_directory(sub));
  const fs::path real = sub / L"targets.ini";
  std::ofstream(real, std::ios::binary) << "[倒计时]\r\na=1\r\n";
  // Wine reports success without making the link.
  if (!CreateSymbolicLinkW(path.native.c_str(), real.c_str(), 0x2 /* unprivileged create */) ||
      (GetFileAttributesW(path.native.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT) == 0 ||
      GetFileAttributesW(path.native.c_str()) == INVALID_FILE_ATTRIBUTES) {
    GTEST_SKIP() << "no symbolic links here";
  }
  ASSERT_TRUE(store_write_value(path, STORE_SECTION, "a", "2"));
  EXPECT_NE(GetFileAttributesW(path.native.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
  EXPECT_EQ(contents(), "[倒计时]\r\na=2\r\n");
  EXPECT_EQ(leftovers(), std::vector<std::string>{"saved"});
}

// A store another copy of the program is reading this moment (sharing it for
// reading and for being replaced, as the store's own reads do) is replaced once
// the read is done: the write waits for it within its deadline.
DWORD WINAPI close_after_50_ms(void* handle) {
  Sleep(50);
  CloseHandle(static_cast<HANDLE>(handle));
  return 0;
}

TEST_F(StoreTest, StoreReadByAnotherCopyIsReplacedAfterTheRead) {
  write("[倒计时]\r\na=1\r\n");
  const HANDLE reader = CreateFileW(path.native.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  const HANDLE closer = CreateThread(nullptr, 0, close_after_50_ms, reader, 0, nullptr);
  ASSERT_NE(closer, nullptr);
  EXPECT_TRUE(store_write_value(path, STORE_SECTION, "a", "2"));
  WaitForSingleObject(closer, INFINITE);
  CloseHandle(closer);
  EXPECT_EQ(contents(), "[倒计时]\r\na=2\r\n");
  EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

// A write that cannot have its turn within its wait fails like any other failed
// write, and the file stays as it was. The turn is held by another thread's write
// (locks belong to the lock file's handle, not to the process).
struct HeldTurn {
  std::filesystem::path store;
  HANDLE holding = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  bool ok = false;
};

DWORD WINAPI write_holding_the_turn(void* arg) {
  auto* turn = static_cast<HeldTurn*>(arg);
  turn->ok = rewrite_file(
      turn->store,
      [turn](const std::string& old_bytes) -> std::optional<std::string> {
        SetEvent(turn->holding);
        WaitForSingleObject(turn->release, INFINITE);
        return old_bytes + "b=2\r\n";
      },
      10000);
  return 0;
}

TEST_F(StoreTest, WriteThatCannotHaveItsTurnInTimeFails) {
  write("[倒计时]\r\na=1\r\n");
  HeldTurn turn;
  turn.store = path.native;
  const HANDLE holder = CreateThread(nullptr, 0, write_holding_the_turn, &turn, 0, nullptr);
  ASSERT_NE(holder, nullptr);
  ASSERT_EQ(WaitForSingleObject(turn.holding, 10000), WAIT_OBJECT_0);
  EXPECT_FALSE(rewrite_file(
      path.native, [](const std::string& old_bytes) { return std::optional<std::string>(old_bytes + "c=3\r\n"); },
      200));
  EXPECT_EQ(contents(), "[倒计时]\r\na=1\r\n");
  SetEvent(turn.release);
  WaitForSingleObject(holder, INFINITE);
  CloseHandle(holder);
  CloseHandle(turn.holding);
  CloseHandle(turn.release);
  EXPECT_TRUE(turn.ok);
  EXPECT_EQ(contents(), "[倒计时]\r\na=1\r\nb=2\r\n");
}

}  // namespace
}  // namespace tc
