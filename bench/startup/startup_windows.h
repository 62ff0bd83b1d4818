// One start-up of the calculator with its store in a directory, on one window:
// from nothing to the window shown (for Qt: exposed and painted). Each returns the
// seconds it took and the number of names the list then holds.
#pragma once

#include <cstddef>
#include <filesystem>

namespace tc::bench {

struct StartUp {
  double seconds = 0;
  std::size_t listed = 0;
};

StartUp start_scripted(const std::filesystem::path& run_directory);
// Whether this build has the Qt window; without it start_qt is not to be called.
bool qt_built();
// The Qt window on the platform QT_QPA_PLATFORM names (offscreen unless set).
StartUp start_qt(const std::filesystem::path& run_directory);

}  // namespace tc::bench
