// Store operations over the platform's file layer (file_io.h) and the profile
// rules of profile.cpp.
#include "store/store.h"

#include <string>

#include "store/file_io.h"
#include "store/profile.h"
#include "store/store_lines.h"

namespace tc {
namespace {

// Leading bytes 0x01..0x20 (blanks and control characters) are skipped on read.
TextView skip_leading_controls(TextView s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) >= 0x01 && static_cast<unsigned char>(s.front()) <= 0x20) {
    s.remove_prefix(1);
  }
  return s;
}

// At most `limit` bytes of s, never ending in the middle of a two-byte character.
TextView cut_at_character(TextView s, std::size_t limit) {
  if (s.size() <= limit) return s;
  std::size_t i = 0;
  while (i < limit) {
    const std::size_t step = static_cast<unsigned char>(s[i]) >= 0x80 ? 2 : 1;
    if (i + step > limit) break;
    i += step;
  }
  return s.substr(0, i);
}

}  // namespace

StorePath store_path(const std::filesystem::path& directory) {
  StorePath p;
  p.native = file_in_directory(directory, "djs_cfg.ini");
  p.text = path_text(p.native);
  return p;
}

bool store_exists(const StorePath& path) { return file_entry_exists(path.native); }

ByteSequence store_read_file(const StorePath& path) {
  if (path.native.empty()) return {};
  return ByteSequence{read_whole_file(path.native).value_or(std::string())};
}

Text store_read_value(const StorePath& path, TextView section, TextView name, TextView default_value) {
  section = skip_leading_controls(section);
  name = skip_leading_controls(name);
  if (path.native.empty() || section.empty() || name.empty()) return Text();
  const std::optional<std::string> contents = read_whole_file(path.native);
  std::optional<std::string> value;
  if (contents) value = profile_lookup(*contents, section, name);
  const std::string& found = value ? *value : std::string(default_value);
  return Text(cut_at_character(found, VALUE_BUFFER_SIZE - 1));
}

bool store_write_value(const StorePath& path, TextView section, TextView name, TextView value) {
  if (path.native.empty()) return false;
  return rewrite_file(
      path.native, [&](const std::string& old_bytes) { return profile_update(old_bytes, section, name, value); },
      STORE_LOCK_WAIT_MS);
}

TextList store_list_names(const ByteSequence& contents) {
  // The lines the profile reads and writes (store_lines.h): a damaged line lists
  // as the empty name.
  const StoreLines doc = store_lines(contents.bytes);
  TextList names;
  if (doc.lines.size() <= 1) return names;
  names.reserve(doc.lines.size() - 1);
  for (std::size_t i = 1; i < doc.lines.size(); ++i) {
    const StoreLine& line = doc.lines[i];
    names.push_back(line.damaged ? Text() : text_left(line.text, text_find(line.text, "=") - 1));
  }
  return names;
}

}  // namespace tc
