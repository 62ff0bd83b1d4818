#!/usr/bin/env bash
# The calculator as a process on a virtual X display (Xvfb): fork to its first
# window mapped (the X server's MapNotify, bench/qt/map_watch) with a store of
# 10^2, 10^4 and 10^5 names, each run alternately with the yardstick (a store
# holding only the section header) in the same run. Per size: median times and the
# ratio's min / median / max over ROUNDS rounds (each round: yardstick, store).
# Usage: bench/startup/x11.sh [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/../.."
rounds=${1:-9}
cmake --preset release >/dev/null
cmake --build --preset release -j 2 --target time-calculator map_watch >/dev/null

root=$(mktemp -d)
# A display number of its own: Xvfb picks a free one and writes it to the pipe;
# no reset between clients, which would refuse the next one for a moment.
mkfifo "$root/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$root/display" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$root"' EXIT
read -r number < "$root/display"
export DISPLAY=:$number
watch=build/release/bench/qt/map_watch

# A store of N names in file order, 目标时间 last (cp936 bytes written as escapes).
store() {
  local dir=$1 names=$2
  mkdir -p "$dir"
  cp build/release/programs/time-calculator "$dir/"
  {
    printf '[\xb5\xb9\xbc\xc6\xca\xb1]\r\n'
    if [ "$names" -gt 0 ]; then
      seq 1 $((names - 1)) | awk '{printf "n%d=2030\xc4\xea1\xd4\xc21\xc8\xd5\r\n", $1}'
      printf '\xc4\xbf\xb1\xea\xca\xb1\xbc\xe4=2021\xc4\xea10\xd4\xc21\xc8\xd5\r\n'
    fi
  } > "$dir/djs_cfg.ini"
}
map_ms() { "$watch" 0 0 "$1/time-calculator" 2>>"$root/errors" | grep -o "map_ms=[0-9.]*" | cut -d= -f2 || true; }

store "$root/empty" 0
for names in 100 10000 100000; do
  store "$root/$names" "$names"
  map_ms "$root/empty" >/dev/null  # warm the caches once
  map_ms "$root/$names" >/dev/null
  : > "$root/pairs"
  missed=0
  for _ in $(seq "$rounds"); do
    y=$(map_ms "$root/empty")
    s=$(map_ms "$root/$names")
    if [ -n "$y" ] && [ -n "$s" ]; then echo "$y $s" >> "$root/pairs"; else missed=$((missed + 1)); fi
  done
  [ "$missed" -eq 0 ] || echo "x11 $names names: $missed rounds without a figure (see the errors below)"
  awk -v n="$names" '
    { y[NR] = $1; s[NR] = $2; r[NR] = $2 / $1 }
    function median(a, k,   i, j, t, b) {
      for (i = 1; i <= k; ++i) b[i] = a[i]
      for (i = 1; i <= k; ++i) for (j = i + 1; j <= k; ++j) if (b[j] < b[i]) { t = b[i]; b[i] = b[j]; b[j] = t }
      return b[int((k + 1) / 2)]
    }
    END {
      lo = r[1]; hi = r[1]
      for (i = 2; i <= NR; ++i) { if (r[i] < lo) lo = r[i]; if (r[i] > hi) hi = r[i] }
      printf "x11 %6d names: %7.1f ms (yardstick %5.1f ms), ratio min %.2f median %.2f max %.2f (%d rounds)\n",
             n, median(s, NR), median(y, NR), lo, median(r, NR), hi, NR
    }' "$root/pairs"
done
grep -v -e QStandardPaths -e '^$' "$root/errors" | sort | uniq -c || true
