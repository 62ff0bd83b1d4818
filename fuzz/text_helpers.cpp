// Every text helper with any bytes, positions and counts (the ends of the 32-bit
// range included), each against the plain form of its rule in reference_text.h.
#include <string>

#include "fuzz/fuzz_support.h"
#include "fuzz/reference_text.h"
#include "text/text.h"

namespace {

using tc_fuzz::hex;
using tc_fuzz::take_bytes;
using tc_fuzz::take_int32;
using tc_fuzz::view;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  // Each of the three int32 values is used as a position, a count or a limit, and all three also
  // go through left and right below.
  const std::int32_t start = take_int32(in);
  const std::int32_t count = take_int32(in);
  const std::int32_t limit = take_int32(in);
  const bool ignore_case = in.ConsumeBool();
  const std::vector<char> needle = take_bytes(in, 6);
  const std::vector<char> insert = take_bytes(in, 8);
  const std::vector<char> other = take_bytes(in, 16);
  const std::vector<char> text = in.ConsumeRemainingBytes<char>();
  const std::string_view s = view(text);
  const std::string ref_s = tc_ref::cut(s);

  FUZZ_CHECK(tc::text_compare(s, view(other)) == tc_ref::compare(s, view(other)), "%s vs %s", hex(s).c_str(),
             hex(view(other)).c_str());
  // Any text compared with itself must give 0, bytes past a zero included.
  FUZZ_CHECK(tc::text_compare(s, s) == 0, "%s", hex(s).c_str());
  FUZZ_CHECK(tc::text_length(s) == static_cast<std::int32_t>(ref_s.size()), "%s", hex(s).c_str());
  // Joining must equal the cut form of each piece appended in order, so a zero byte in one piece
  // ends only that piece.
  FUZZ_CHECK(tc::text_join({s, view(needle), view(insert), view(other)}) ==
                 ref_s + tc_ref::cut(view(needle)) + tc_ref::cut(view(insert)) + tc_ref::cut(view(other)),
             "%s", hex(s).c_str());
  FUZZ_CHECK(tc::text_from_bytes(s) == ref_s, "%s", hex(s).c_str());

  // Running every value through left and right means negative values and values near the int32
  // ends reach both of them.
  for (std::int32_t n : {start, count, limit}) {
    FUZZ_CHECK(tc::text_left(s, n) == tc_ref::left(s, n), "left %d of %s", n, hex(s).c_str());
    FUZZ_CHECK(tc::text_right(s, n) == tc_ref::right(s, n), "right %d of %s", n, hex(s).c_str());
  }

  const std::int64_t found = tc::text_find(s, view(needle), start, ignore_case);
  FUZZ_CHECK(found == tc_ref::find(s, view(needle), true, start, ignore_case), "find %s from %d in %s: %lld",
             hex(view(needle)).c_str(), start, hex(s).c_str(), static_cast<long long>(found));
  // Without a start or a case flag, find must match the rules with no start and an exact case
  // match.
  FUZZ_CHECK(tc::text_find(s, view(needle)) == tc_ref::find(s, view(needle), false, 0, false), "find %s in %s",
             hex(view(needle)).c_str(), hex(s).c_str());

  const std::string replaced = tc::text_replace_at(s, start, count, view(insert));
  FUZZ_CHECK(replaced == tc_ref::replace_at(s, start, count, view(insert)), "replace %d %d in %s: %s", start, count,
             hex(s).c_str(), hex(replaced).c_str());

  // The needle and two fixed delimiters are each split without a limit and with the fuzzed limit,
  // which may be zero or negative.
  for (std::string_view delimiter : {view(needle), std::string_view(","), std::string_view("\r\n")}) {
    FUZZ_CHECK(tc::text_split(s, delimiter) == tc_ref::split(s, delimiter, false, 0), "split %s at %s",
               hex(s).c_str(), hex(delimiter).c_str());
    FUZZ_CHECK(tc::text_split(s, delimiter, limit) == tc_ref::split(s, delimiter, true, limit),
               "split %s at %s, limit %d", hex(s).c_str(), hex(delimiter).c_str(), limit);
  }

  const std::string folded = tc::fold_half_width(s);
  FUZZ_CHECK(folded == tc_ref::fold(s), "fold %s: %s", hex(s).c_str(), hex(folded).c_str());
  // Folding only turns pairs into single bytes or drops a lone lead byte, so it never grows the
  // cut text.
  FUZZ_CHECK(folded.size() <= ref_s.size(), "fold lengthened %s", hex(s).c_str());

  // zero_pad: "0" (width 3: "00") joined before s, then the last width bytes.
  for (std::int32_t width : {2, 3, count}) {
    // For example, "7" at width 2 gives right("07",2)="07" and at width 3 gives "007"; "1234" at
    // width 2 gives "34". A count of zero or below gives an empty text.
    const std::string expected = tc_ref::right((width == 3 ? "00" : "0") + ref_s, width);
    FUZZ_CHECK(tc::zero_pad(s, width) == expected, "pad %s to %d", hex(s).c_str(), width);
  }
  return 0;
}
