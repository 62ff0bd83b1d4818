// Compiled with ASCII literals only (Qt's headers need <chrono>): the control's
// name is spelled in code page 936 bytes.
#include <QApplication>
#include <QComboBox>
#include <QWindow>

#include <chrono>
#include <cstdlib>

#include "app/app.h"
#include "bench/startup/startup_windows.h"
#include "window/qt/qt_binding.h"
#include "window/qt/qt_window.h"

namespace tc::bench {

bool qt_built() { return true; }

StartUp start_qt(const std::filesystem::path& run_directory) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "startup_bench";
  static char* argv[] = {name, nullptr};
  const auto begin = std::chrono::steady_clock::now();
  std::unique_ptr<Binding> binding = make_qt_binding(argc, argv);
  auto model = std::make_unique<WindowModel>(*binding, system_clock());
  auto app = std::make_unique<App>(App{*model, run_directory, std::nullopt});
  start_program(*app);
  // Shown: the window is exposed and its first paint has been done.
  QWidget* window = qt_window::window(*binding);
  while (window->windowHandle() == nullptr || !window->windowHandle()->isExposed()) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
  }
  QCoreApplication::processEvents();
  const auto end = std::chrono::steady_clock::now();
  const auto* combo = qobject_cast<QComboBox*>(qt_window::widget(*binding, control_named("\xD7\xE9\xBA\xCF\xBF\xF2\x32")));
  StartUp s{std::chrono::duration<double>(end - begin).count(), static_cast<std::size_t>(combo->count())};
  model->shut_down();
  install_model_report(nullptr);
  app.reset();
  model.reset();
  binding.reset();
  QCoreApplication::processEvents();
  return s;
}

}  // namespace tc::bench
