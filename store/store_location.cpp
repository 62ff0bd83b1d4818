// The choice between the program's folder and the per-user folder; the platform
// answers come from store_location_posix.cpp or store_location_win32.cpp.
#include "store/store_location.h"

#include "store/store.h"

namespace tc {

std::filesystem::path choose_store_directory(const std::filesystem::path& program_directory, bool store_beside,
                                             bool program_directory_writable,
                                             const std::filesystem::path& per_user_directory) {
  if (store_beside || program_directory_writable || per_user_directory.empty()) return program_directory;
  return per_user_directory;
}

std::filesystem::path store_directory(const std::filesystem::path& program_directory) {
  // Each answer is asked only when the ones before it leave the choice open.
  const StorePath beside_path = store_path(program_directory);
  const bool beside = store_exists(beside_path) && file_writable(beside_path.native);
  const bool writable = !beside && directory_writable(program_directory);
  const std::filesystem::path per_user = beside || writable ? std::filesystem::path() : per_user_store_directory();
  return choose_store_directory(program_directory, beside, writable, per_user);
}

}  // namespace tc
