// Filling the name list at start-up costs work in proportion to the names: each
// name crosses the binding once, whatever the length of the list.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "app/app.h"
#include "window/forwarding_binding.h"
#include "window/scripted/scripted_binding.h"

namespace tc {
namespace {

namespace fs = std::filesystem;

class FixedClock final : public ClockSource {
 public:
  std::optional<ClockReading> read() const override { return ClockReading{2021, 9, 30, 0, 0, 0, 0}; }
};

// The scripted window behind a binding that counts the list items handed to it.
class CountingBinding final : public ForwardingBinding {
 public:
  CountingBinding() : ForwardingBinding(inner) {}
  ScriptedBinding inner;
  std::size_t items_handed = 0;

  void add_combo_item(ControlIndex combo, TextView item) override {
    ++items_handed;
    inner.add_combo_item(combo, item);
  }
};

struct ComboFillTest : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    std::random_device seed;
    dir = fs::temp_directory_path() / ("combo-fill-" + std::to_string(seed()));
    ASSERT_TRUE(fs::create_directory(dir));
  }
  void TearDown() override { fs::remove_all(dir); }
};

TEST_F(ComboFillTest, EachNameCrossesTheBindingOnce) {
  for (const std::size_t names : {0u, 1u, 10u, 2000u}) {
    std::string store = "[倒计时]\r\n";
    for (std::size_t i = 0; i < names; ++i) store += "n" + std::to_string(i) + "=2030年1月1日\r\n";
    store += "目标时间=2021年10月1日\r\n";
    std::ofstream(dir / "djs_cfg.ini", std::ios::binary) << store;
    CountingBinding binding;
    FixedClock clock;
    WindowModel model(binding, clock);
    App app{model, dir, std::nullopt};
    start_program(app);
    const ControlIndex combo = control_named("组合框2");
    ASSERT_EQ(binding.inner.state(combo).items.size(), names + 1);
    EXPECT_EQ(binding.inner.state(combo).items.back(), "目标时间");
    EXPECT_EQ(binding.inner.state(combo).selected, static_cast<std::int32_t>(names));
    EXPECT_EQ(binding.inner.state(combo).text, "目标时间");
    // The names once, and the creation item.
    EXPECT_LE(binding.items_handed, names + 2) << names << " names";
    model.shut_down();
    install_model_report(nullptr);
  }
}

}  // namespace
}  // namespace tc
