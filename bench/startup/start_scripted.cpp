// Compiled with ASCII literals only (<chrono>): the control's name is spelled in
// code page 936 bytes.
#include <chrono>

#include "app/app.h"
#include "bench/startup/startup_windows.h"
#include "window/scripted/scripted_binding.h"

namespace tc::bench {

StartUp start_scripted(const std::filesystem::path& run_directory) {
  const auto begin = std::chrono::steady_clock::now();
  ScriptedBinding binding;
  WindowModel model(binding, system_clock());
  App app{model, run_directory, std::nullopt};
  start_program(app);
  const auto end = std::chrono::steady_clock::now();
  StartUp s{std::chrono::duration<double>(end - begin).count(),
            binding.state(control_named("\xD7\xE9\xBA\xCF\xBF\xF2\x32")).items.size()};
  model.shut_down();
  install_model_report(nullptr);
  return s;
}

}  // namespace tc::bench
