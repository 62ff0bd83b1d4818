/*
 * mkdtemp replaces the XXXXXX in place and creates the directory; failure yields nullopt, success
 * the filled-in path.
 */
#include <stdlib.h>

#include <string>

#include "window/scripted/temp_dir.h"

namespace tc {

std::optional<std::filesystem::path> make_temp_directory() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "time-calculator-XXXXXX").string();
  if (mkdtemp(tmpl.data()) == nullptr) return std::nullopt;
  return std::filesystem::path(tmpl);
}

}  // namespace tc
