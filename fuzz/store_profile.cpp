// The store's profile reader and updater and the name listing, on any file image,
// section, name and value, against the reading of the rules in reference_store.h:
// - the lookup and the listing give what the rules give;
// - the update gives the rules' image, or is refused where they refuse it;
// - after an update the written value reads back under the same name, every
//   other line is kept byte for byte, every other key reads as before, the file
//   keeps its encoding and byte-order mark, and the same update again changes
//   nothing;
// - a code page 936 image saved by an editor as UTF-8 or UTF-16 with its mark
//   reads, lists and updates as the cp936 one does, the update in that encoding.
// The image is the bytes left after the arguments; with the form byte it is also
// taken as code page 936 text and converted, so the fuzzer reaches well-formed
// UTF-16 files too.
#include <optional>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/reference_store.h"
#include "store/profile.h"
#include "store/store.h"

namespace {

using tc_fuzz::hex;
using tc_fuzz::take_bytes;
using tc_fuzz::view;
using tc_ref::Form;

std::string show(const std::optional<std::string>& s) { return s ? "\"" + hex(*s) + "\"" : "nullopt"; }

std::string show(const std::vector<std::string>& names) {
  std::string out = "{";
  for (const std::string& n : names) out += "\"" + hex(n) + "\" ";
  return out + "}";
}

std::vector<std::string> listed(std::string_view image) {
  const tc::TextList names = tc::store_list_names(tc::ByteSequence{std::string(image)});
  return {names.begin(), names.end()};
}

// The lines of after are those of before, but for one line whose value changed
// (its line end kept), or one line that gained a line end, and at most two new
// lines after it.
bool other_lines_kept(const tc_ref::File& before, const tc_ref::File& after) {
  const auto same = [](const tc_ref::Line& a, const tc_ref::Line& b) { return a.raw == b.raw && a.ending == b.ending; };
  const std::vector<tc_ref::Line>& o = before.lines;
  const std::vector<tc_ref::Line>& n = after.lines;
  if (n.size() < o.size() || n.size() > o.size() + 2) return false;
  std::size_t head = 0;
  while (head < o.size() && same(o[head], n[head])) ++head;
  std::size_t tail = 0;
  while (tail < o.size() - head && same(o[o.size() - 1 - tail], n[n.size() - 1 - tail])) ++tail;
  const std::size_t changed = o.size() - head - tail;
  if (changed == 0) return true;
  if (changed > 1) return false;
  const tc_ref::Line& was = o[head];
  const tc_ref::Line& now = n[head];
  const bool value_replaced = n.size() == o.size() && now.ending == was.ending;
  const bool end_added = was.ending.empty() && now.raw == was.raw && !now.ending.empty();
  return value_replaced || end_added;
}

// Each key line of the image (the first 24), with the section it is in, read in
// both images: the same value unless it is the key just written.
void other_keys_read_as_before(const tc_ref::File& before, const tc_ref::File& after, std::string_view section,
                               std::string_view name) {
  std::optional<std::string_view> current;
  int checked = 0;
  for (const tc_ref::Line& line : before.lines) {
    if (const auto h = tc_ref::header_of(line)) {
      current = h;
      continue;
    }
    const auto k = tc_ref::key_of(line);
    if (!current || !k || checked++ == 24) continue;
    if (tc_ref::same_name(*current, tc_ref::trim(section)) && tc_ref::same_name(*k, tc_ref::trim(name))) continue;
    FUZZ_CHECK(tc_ref::lookup(before, *current, *k) == tc_ref::lookup(after, *current, *k),
               "[%s] %s read %s before the update, %s after", hex(*current).c_str(), hex(*k).c_str(),
               show(tc_ref::lookup(before, *current, *k)).c_str(), show(tc_ref::lookup(after, *current, *k)).c_str());
  }
}

// Lookup, listing and update of one image against the rules; the store's update.
std::optional<std::string> check_image(std::string_view image, std::string_view section, std::string_view name,
                                       std::string_view value, std::string_view other) {
  const tc_ref::File before = tc_ref::read_file(image);
  for (std::string_view key : {name, other}) {
    const std::optional<std::string> got = tc::profile_lookup(image, section, key);
    FUZZ_CHECK(got == tc_ref::lookup(before, section, key), "[%s] %s in %s: %s, the rules give %s",
               hex(section).c_str(), hex(key).c_str(), hex(image).c_str(), show(got).c_str(),
               show(tc_ref::lookup(before, section, key)).c_str());
  }
  const std::vector<std::string> names = listed(image);
  FUZZ_CHECK(names == tc_ref::listing(before), "listing of %s: %s, the rules give %s", hex(image).c_str(),
             show(names).c_str(), show(tc_ref::listing(before)).c_str());

  const std::optional<std::string> updated = tc::profile_update(image, section, name, value);
  const std::optional<std::string> expected = tc_ref::update(image, section, name, value);
  FUZZ_CHECK(updated == expected, "[%s] %s=%s in %s: %s, the rules give %s", hex(section).c_str(), hex(name).c_str(),
             hex(value).c_str(), hex(image).c_str(), show(updated).c_str(), show(expected).c_str());
  if (!updated) return updated;

  const tc_ref::File after = tc_ref::read_file(*updated);
  FUZZ_CHECK(tc_ref::lookup(after, section, name) == std::optional<std::string>(value),
             "[%s] %s=%s written into %s reads %s from %s", hex(section).c_str(), hex(name).c_str(),
             hex(value).c_str(), hex(image).c_str(), show(tc_ref::lookup(after, section, name)).c_str(),
             hex(*updated).c_str());
  FUZZ_CHECK(tc::profile_lookup(*updated, section, name) == std::optional<std::string>(value),
             "[%s] %s=%s: the store reads %s from %s", hex(section).c_str(), hex(name).c_str(), hex(value).c_str(),
             show(tc::profile_lookup(*updated, section, name)).c_str(), hex(*updated).c_str());
  FUZZ_CHECK(after.form == before.form && updated->starts_with(before.mark), "%s became %s", hex(image).c_str(),
             hex(*updated).c_str());
  FUZZ_CHECK(other_lines_kept(before, after), "%s=%s: %s became %s", hex(name).c_str(), hex(value).c_str(),
             hex(image).c_str(), hex(*updated).c_str());
  other_keys_read_as_before(before, after, section, name);
  // Saved again, the name keeps its one line and the file does not change.
  const std::optional<std::string> again = tc::profile_update(*updated, section, name, value);
  FUZZ_CHECK(again == updated, "[%s] %s=%s saved twice into %s: %s, then %s", hex(section).c_str(), hex(name).c_str(),
             hex(value).c_str(), hex(image).c_str(), hex(*updated).c_str(), show(again).c_str());
  FUZZ_CHECK(listed(*updated) == tc_ref::listing(after), "listing of %s: %s, the rules give %s",
             hex(*updated).c_str(), show(listed(*updated)).c_str(), show(tc_ref::listing(after)).c_str());
  return updated;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const auto shape = in.ConsumeIntegral<std::uint8_t>();
  std::string section;
  switch (shape & 3) {
    case 0: section = tc::STORE_SECTION; break;
    case 1: section = "s"; break;
    default: section = tc_fuzz::view(take_bytes(in, 8)); break;
  }
  const std::string name = (shape & 4) != 0 ? std::string(tc::DEFAULT_TARGET_NAME) : std::string(view(take_bytes(in, 12)));
  const std::string value(view(take_bytes(in, 16)));
  const std::string other(view(take_bytes(in, 12)));
  const std::vector<char> image_bytes = in.ConsumeRemainingBytes<char>();
  const std::string_view image = view(image_bytes);

  FUZZ_CHECK(tc::profile_name_writable(name) == tc_ref::name_writable(name), "name %s", hex(name).c_str());
  FUZZ_CHECK(tc::profile_section_writable(section) == tc_ref::section_writable(section), "section %s",
             hex(section).c_str());
  FUZZ_CHECK(tc::profile_value_writable(value) == tc_ref::value_writable(value), "value %s", hex(value).c_str());

  const std::optional<std::string> updated = check_image(image, section, name, value, other);

  // The same text saved by an editor in a Unicode encoding with its mark.
  const Form forms[] = {Form::Utf8, Form::Utf16Le, Form::Utf16Be};
  const int form_choice = shape >> 4 & 3;
  if (form_choice == 0 || tc_ref::read_file(image).form != Form::Cp936) return 0;
  const Form form = forms[form_choice - 1];
  const std::optional<std::string> converted = tc_ref::convert_image(image, form);
  if (!converted) return 0;
  const std::optional<std::string> converted_update = check_image(*converted, section, name, value, other);
  FUZZ_CHECK(listed(*converted) == listed(image), "listing of %s: %s; of %s: %s", hex(*converted).c_str(),
             show(listed(*converted)).c_str(), hex(image).c_str(), show(listed(image)).c_str());
  for (std::string_view key : {std::string_view(name), std::string_view(other)}) {
    FUZZ_CHECK(tc::profile_lookup(*converted, section, key) == tc::profile_lookup(image, section, key),
               "%s in %s and in %s", hex(key).c_str(), hex(*converted).c_str(), hex(image).c_str());
  }
  // Lines without a form in that encoding are refused there (a header or a
  // name=value line: a piece alone may have none where the whole line has one);
  // otherwise the update is the cp936 one in that encoding.
  const std::string header = "[" + std::string(tc_ref::trim(section)) + "]\r\n";
  const std::string entry = std::string(tc_ref::trim(name)) + "=" + tc_ref::written(value) + "\r\n";
  const bool encodable = tc_ref::encode(form, header) && tc_ref::encode(form, entry);
  const std::optional<std::string> expected =
      encodable && updated ? tc_ref::convert_image(*updated, form) : std::nullopt;
  FUZZ_CHECK(converted_update == expected, "%s=%s in %s: %s; in cp936 %s", hex(name).c_str(), hex(value).c_str(),
             hex(*converted).c_str(), show(converted_update).c_str(), show(updated).c_str());
  return 0;
}
