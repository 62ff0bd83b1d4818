// The build without the Qt window.
#include "bench/startup/startup_windows.h"

namespace tc::bench {

bool qt_built() { return false; }
StartUp start_qt(const std::filesystem::path&) { return {}; }

}  // namespace tc::bench
