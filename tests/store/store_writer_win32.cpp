// The child of the Windows store tests that need a second process:
//   store_writer DIR               writes alternating values to the store in DIR
//                                  until it is terminated;
//   store_writer DIR PREFIX COUNT  saves COUNT names PREFIX0.. PREFIX(COUNT-1),
//                                  PREFIX in ASCII; the exit code is the number
//                                  of saves that failed (at most 100).
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "store/store.h"

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == nullptr || (argc != 2 && argc != 4)) return 200;
  const tc::StorePath path = tc::store_path(std::filesystem::path(argv[1]));
  if (argc == 2) {
    for (unsigned i = 0;; ++i) {
      tc::store_write_value(path, tc::STORE_SECTION, "t", i % 2 != 0 ? "2021年1月1日" : "2022年2月2日");
    }
  }
  std::string prefix;
  for (const wchar_t* c = argv[2]; *c != L'\0'; ++c) prefix += static_cast<char>(*c & 0x7F);
  const int count = _wtoi(argv[3]);
  int failed = 0;
  for (int i = 0; i < count; ++i) {
    if (!tc::store_write_value(path, tc::STORE_SECTION, prefix + std::to_string(i), "2030年1月1日")) ++failed;
  }
  return failed < 100 ? failed : 100;
}
