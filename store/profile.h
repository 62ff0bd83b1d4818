// The INI layout the store uses, over the lines of store_lines.h: a lookup and an
// update that keep every byte they do not have to change, in the file's own
// encoding. Matching follows the usual Windows profile rules: section and key
// compared without regard to ASCII case (bytes of two-byte characters never
// folded), blanks around names and values trimmed, one pair of matching outer
// quotes removed from a value, ";" lines are comments, the first matching key of
// the first matching section wins. A line that is not exact never matches, and a
// damaged one is neither header nor key (store_lines.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tc {

// The value of key in section (code page 936), or nullopt when the section or the
// key is missing.
std::optional<std::string> profile_lookup(std::string_view contents, std::string_view section,
                                          std::string_view key);

// Whether a name reads back as written, without changing the file's structure:
// not empty or blank; no "=" and no control byte (0x00..0x1F) but the tab, which
// is a blank; not starting with "[" or ";" and not ending in half a two-byte
// character once blanks are trimmed. A section name must in addition hold no "]"
// at a character start. A value must hold no CR, LF or zero byte.
bool profile_name_writable(std::string_view name);
bool profile_section_writable(std::string_view section);
bool profile_value_writable(std::string_view value);

// contents with key=value set in section: an existing key's value replaced on its
// own line, a new key after the section's last key line, a missing section appended;
// new text in the file's encoding, lines ended by CR LF. A value that would lose
// blanks or quotes when read is written between double quotes. nullopt when a name
// or the value is not writable, or has no exact form in the file's encoding, or
// when the new text would follow the odd last byte of a UTF-16 file (it would be
// read out of step).
std::optional<std::string> profile_update(std::string_view contents, std::string_view section,
                                          std::string_view key, std::string_view value);

}  // namespace tc
