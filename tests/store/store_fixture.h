// The fixture of the store tests: a fresh directory with the store path in it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "store/store.h"
#include "tests/support/cp936_print.h"

namespace tc {

struct StoreTest : ::testing::Test {
  std::filesystem::path dir;
  StorePath path;
  void SetUp() override {
    namespace fs = std::filesystem;
    std::random_device seed;
    for (int attempt = 0; attempt < 100 && dir.empty(); ++attempt) {
      const fs::path candidate = fs::temp_directory_path() / ("store-test-" + std::to_string(seed()));
      std::error_code ec;
      if (fs::create_directory(candidate, ec)) dir = candidate;
    }
    ASSERT_FALSE(dir.empty()) << "no fresh directory";
    path = store_path(dir);
  }
  void TearDown() override {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir, ec);
  }
  void write(const std::string& bytes) const { std::ofstream(path.native, std::ios::binary) << bytes; }
  std::string contents() const {
    std::ifstream f(path.native, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
  std::size_t entries() const {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir), {}));
  }
  // What a write may have left in the directory besides the store and the lock
  // file that serialises writers ("djs_cfg.ini.lock"): temporary files.
  std::vector<std::string> leftovers() const { return leftovers_in(dir); }
  // The file's lines, sorted; all_crlf tells whether each one ended in CR LF.
  std::vector<std::string> sorted_lines(bool& all_crlf) const {
    const std::string bytes = contents();
    std::vector<std::string> lines;
    std::size_t begin = 0;
    for (std::size_t end; (end = bytes.find("\r\n", begin)) != std::string::npos; begin = end + 2) {
      lines.push_back(bytes.substr(begin, end - begin));
    }
    all_crlf = begin == bytes.size();
    for (const std::string& line : lines) all_crlf = all_crlf && line.find_first_of("\r\n") == std::string::npos;
    std::sort(lines.begin(), lines.end());
    return lines;
  }
  // The lines two writers saving `count` names each, with `prefix` + number and
  // `value`, leave in a store that held [倒计时] and 目标时间=2021年10月1日.
  static std::vector<std::string> two_writer_lines(const std::string (&prefixes)[2], int count, const std::string& value) {
    std::vector<std::string> lines = {"[倒计时]", "目标时间=2021年10月1日"};
    for (const std::string& prefix : prefixes) {
      for (int i = 0; i < count; ++i) lines.push_back(prefix + std::to_string(i) + "=" + value);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
  }
  static std::vector<std::string> leftovers_in(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
      const std::string name = e.path().filename().string();
      if (name != "djs_cfg.ini" && name != "djs_cfg.ini.lock") names.push_back(name);
    }
    return names;
  }
};

using test::readable;

}  // namespace tc
