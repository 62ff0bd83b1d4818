// startup_bench [scripted|qt|both] [ROUNDS]: the calculator's start-up, from
// nothing to the shown window, with a store of 10^2, 10^4 and 10^5 names, each
// run alternately with the yardstick (a store holding the section header and no
// name) in the same process. Every round runs the yardstick, then the store; the
// round's ratio is the store's time over that yardstick's. Printed per window and
// size: median times, and the ratio's min / median / max over the rounds (the
// first two rounds, which load fonts and warm caches, are left out).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/startup/startup_windows.h"

namespace {

namespace fs = std::filesystem;
using tc::bench::StartUp;

// The store of `names` names in file order, 目标时间 last, so the start-up
// searches the whole list for it.
void write_store(const fs::path& dir, std::size_t names) {
  std::string bytes = "[倒计时]\r\n";
  for (std::size_t i = 1; i < names; ++i) bytes += "名字" + std::to_string(i) + "=2030年1月1日\r\n";
  if (names > 0) bytes += "目标时间=2021年10月1日\r\n";
  fs::create_directories(dir);
  std::ofstream(dir / "djs_cfg.ini", std::ios::binary) << bytes;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

int run(const char* window, StartUp (*start)(const fs::path&), const fs::path& root, int rounds) {
  const fs::path empty = root / "empty";
  write_store(empty, 0);
  int failures = 0;
  for (const std::size_t names : {100u, 10000u, 100000u}) {
    const fs::path dir = root / std::to_string(names);
    write_store(dir, names);
    std::vector<double> yard, store, ratio;
    for (int r = 0; r < rounds + 2; ++r) {
      const StartUp y = start(empty);
      const StartUp s = start(dir);
      if (s.listed != names) {
        std::printf("%s %zu names: listed %zu\n", window, names, s.listed);
        ++failures;
      }
      if (r < 2) continue;
      yard.push_back(y.seconds);
      store.push_back(s.seconds);
      ratio.push_back(s.seconds / y.seconds);
    }
    std::sort(ratio.begin(), ratio.end());
    std::printf("%-8s %6zu names: %8.2f ms (yardstick %6.2f ms), ratio min %.2f median %.2f max %.2f (%d rounds)\n",
                window, names, median(store) * 1e3, median(yard) * 1e3, ratio.front(), median(ratio), ratio.back(),
                rounds);
    std::fflush(stdout);
  }
  return failures;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string which = argc > 1 ? argv[1] : "both";
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 11;
  std::random_device seed;
  const fs::path root = fs::temp_directory_path() / ("startup-bench-" + std::to_string(seed()));
  int failures = 0;
  if (which == "scripted" || which == "both") failures += run("scripted", tc::bench::start_scripted, root, rounds);
  if (which == "qt" || which == "both") {
    if (tc::bench::qt_built()) failures += run("qt", tc::bench::start_qt, root, rounds);
    else std::printf("qt: not built (TC_BUILD_QT is off)\n");
  }
  std::error_code ec;
  fs::remove_all(root, ec);
  return failures == 0 ? 0 : 1;
}
