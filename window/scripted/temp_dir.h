// A fresh, private temporary directory for a script run (the store file lives
// there), made under the system's temporary folder.
#pragma once

#include <filesystem>
#include <optional>

namespace tc {

// nullopt when none can be made.
std::optional<std::filesystem::path> make_temp_directory();

}  // namespace tc
