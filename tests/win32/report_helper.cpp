// Shows the calculator's window, then raises the run-time error report from a
// handler, as an impossible state would: the error box, then the end of the
// process. win32_window_tests starts it, reads the box and dismisses it.
#include "app/app.h"
#include "window/win32/win32_binding.h"

int main(int argc, char** argv) {
  const std::filesystem::path directory = argc > 1 ? std::filesystem::path(argv[1]) : tc::run_directory();
  const std::unique_ptr<tc::Binding> binding = tc::make_win32_binding();
  tc::WindowModel model(*binding, tc::system_clock());
  tc::App app{model, directory, std::nullopt};
  tc::start_program(app);
  binding->post([&model] { model.abort_with_report(5, "数据或数组类型不匹配", 3, 7); });
  binding->run_loop();
  return 0;  // not reached: the report ends the process
}
