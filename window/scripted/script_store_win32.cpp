// The store file's mode bits, for the scripts: Windows files have none (their
// read-only attribute and access lists are checked by the store's own Windows
// tests), so a script that sets or reads them says "Not on Windows" on its first
// line and the Windows build does not run it.
#include "window/scripted/script_store.h"

namespace tc::script {

std::string mode_text(const std::filesystem::path&) { throw ScriptError{"no mode bits on Windows"}; }

void set_mode(const std::filesystem::path&, const std::string&) { throw ScriptError{"no mode bits on Windows"}; }

}  // namespace tc::script
