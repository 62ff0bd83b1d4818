#!/usr/bin/env bash
# The Win32 window under Wine and Xvfb, beside bench/win32/minimal_win32.exe, a
# plain Win32 program with the same 38 controls built the same way (windows-release),
# started alternately in the same run; each figure a ratio pair by pair, with its
# spread (min / median / max):
#   start-up   from the start of `wine` to the window mapped (the X server's
#              MapNotify, bench/qt/map_watch), PAIRS pairs
#   key        key press in 编辑框5 to the repaint of 增减结果 (XTest in, XDamage out,
#              bench/qt/key_latency), p50 / p95 / max of PRESSES digit presses
#   tick       CPU per countdown tick, every thread of the process, over 20 s with a
#              target set (the minimal program: --countdown, a 1 s timer whose
#              thread reads the picker and sets two labels through the window
#              thread), less the idle rate, per tick seen (repaints of 标签2);
#              3 pairs
#   idle       CPU and voluntary wake-ups of every thread over 5 s, no countdown
# Wine runs in a prefix of the build tree with a persistent server, in a zh_CN
# locale. Usage: bench/win32/run.sh [PAIRS] [PRESSES]
set -euo pipefail
cd "$(dirname "$0")/../.."
pairs=${1:-30}
presses=${2:-300}
cmake --preset windows-release >/dev/null
cmake --build --preset windows-release -j 2 --target time-calculator minimal_win32 >/dev/null
cmake --preset release >/dev/null
cmake --build --preset release -j 2 --target map_watch key_latency >/dev/null
build=$PWD/build/windows-release
watch=$PWD/build/release/bench/qt/map_watch
keys=$PWD/build/release/bench/qt/key_latency
wine=$(command -v wine)

export WINEPREFIX=$build/wineprefix WINEDEBUG=-all LANG=zh_CN.UTF-8 LC_ALL= LOCPATH=$build/locale
[ -d "$WINEPREFIX" ] || tests/win32/make_prefix.sh "$wine" "$WINEPREFIX" 96
[ -d "$LOCPATH/zh_CN.UTF-8" ] || { mkdir -p "$LOCPATH"; localedef -i zh_CN -f UTF-8 "$LOCPATH/zh_CN.UTF-8" 2>/dev/null || true; }

dir=$(mktemp -d)
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
cleanup() { wineserver -k 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true; rm -rf "$dir"; }
trap cleanup EXIT
sleep 1
export DISPLAY=$display
wineserver -p  # persistent: every start below finds the server and its desktop running
mkdir -p "$dir/calc" "$dir/calc-counting" "$dir/minimal"
cp "$build/programs/time-calculator.exe" "$dir/calc/"
cp "$build/programs/time-calculator.exe" "$dir/calc-counting/"
printf '[\xb5\xb9\xbc\xc6\xca\xb1]\r\n\xc4\xbf\xb1\xea\xca\xb1\xbc\xe4=2099\xc4\xea1\xd4\xc21\xc8\xd5\r\n' > "$dir/calc-counting/djs_cfg.ini"
cp "$build/bench/win32/minimal_win32.exe" "$dir/minimal/"
calculator=$dir/calc/time-calculator.exe
counting=$dir/calc-counting/time-calculator.exe
minimal=$dir/minimal/minimal_win32.exe
"$watch" 500 200 "$wine" "$minimal" >/dev/null 2>&1 || true  # warm the server and the caches

# Client coordinates from window/definition.cpp, in the X window Wine draws with
# its frame: the client area starts (3, 22) from its corner. 编辑框5 (225,40 50x20 in
# 分组框1 at 10,211), 增减结果 (12,71 335x24 in 分组框1), 标签2 (15,148 170x30 in
# 分组框2 at 258,29).
edit5_centre="263 283"
result_box="25 304 335 24"
clock_box="276,199,170,30"

field() { grep -o "$1=[-0-9.]*" | cut -d= -f2; }
spread() { sort -g | awk '{a[NR]=$1} END {printf "min %.3f / median %.3f / max %.3f (n=%d)", a[1], a[int((NR+1)/2)], a[NR], NR}'; }

for _ in $(seq "$pairs"); do
  "$watch" 300 100 "$wine" "$minimal" 2>/dev/null | field map_ms >> "$dir/minimal_map.txt"
  "$watch" 300 100 "$wine" "$calculator" 2>/dev/null | field map_ms >> "$dir/calculator_map.txt"
done
paste "$dir/calculator_map.txt" "$dir/minimal_map.txt" | awk '{print $1 / $2}' > "$dir/map_ratio.txt"
echo "start-up  wine start to window mapped, $pairs pairs"
echo "          calculator ms: $(spread < "$dir/calculator_map.txt")"
echo "          minimal ms:    $(spread < "$dir/minimal_map.txt")"
echo "          ratio:         $(spread < "$dir/map_ratio.txt")  (goal 1.15)"

# shellcheck disable=SC2086
"$keys" "$presses" $edit5_centre $result_box "$wine" "$calculator" 2>/dev/null > "$dir/key.txt" || true
printf 'key       %s presses in 编辑框5 to 增减结果 repainted: p50 %s ms, p95 %s ms, max %s ms, missed %s (goal p95 under 5 ms)\n' \
  "$(field presses < "$dir/key.txt")" "$(field digit_p50_ms < "$dir/key.txt")" "$(field digit_p95_ms < "$dir/key.txt")" \
  "$(field digit_max_ms < "$dir/key.txt")" "$(field missed < "$dir/key.txt")"

"$watch" 2000 5000 "$wine" "$minimal" 2>/dev/null > "$dir/minimal_idle.txt"
"$watch" 2000 5000 "$wine" "$calculator" 2>/dev/null > "$dir/calculator_idle.txt"
for _ in $(seq 3); do
  "$watch" --repaints "$clock_box" 2000 20000 "$wine" "$minimal" --countdown 2>/dev/null >> "$dir/minimal_tick.txt"
  "$watch" --repaints "$clock_box" 2000 20000 "$wine" "$counting" 2>/dev/null >> "$dir/calculator_tick.txt"
done
# CPU per tick of one run: its CPU less the idle rate over the 20 s, per tick seen.
per_tick() {
  local idle_rate
  idle_rate=$(awk '{print $0 / 5000}' < <(field idle_cpu_ms < "$1"))
  awk -v r="$idle_rate" '{
    for (i = 1; i <= NF; ++i) { split($i, kv, "="); v[kv[1]] = kv[2] }
    if (v["repaints"] > 0) printf "%.4f\n", (v["idle_cpu_ms"] - r * 20000) / v["repaints"]; else print "nan"
  }' "$2"
}
per_tick "$dir/calculator_idle.txt" "$dir/calculator_tick.txt" > "$dir/calculator_per_tick.txt"
per_tick "$dir/minimal_idle.txt" "$dir/minimal_tick.txt" > "$dir/minimal_per_tick.txt"
paste "$dir/calculator_per_tick.txt" "$dir/minimal_per_tick.txt" | awk '{print $1 / $2}' > "$dir/tick_ratio.txt"
echo "tick      CPU per countdown tick, 3 pairs of 20 s (ticks seen: calculator $(field repaints < "$dir/calculator_tick.txt" | paste -sd, -), minimal $(field repaints < "$dir/minimal_tick.txt" | paste -sd, -))"
echo "          calculator ms: $(spread < "$dir/calculator_per_tick.txt")"
echo "          minimal ms:    $(spread < "$dir/minimal_per_tick.txt")"
echo "          ratio:         $(spread < "$dir/tick_ratio.txt")  (goal 1.3)"
printf 'idle      no countdown, 5 s: calculator %s ms CPU, %s wake-ups; minimal %s ms, %s wake-ups (goal no periodic wake-ups)\n' \
  "$(field idle_cpu_ms < "$dir/calculator_idle.txt")" "$(field idle_wakeups < "$dir/calculator_idle.txt")" \
  "$(field idle_cpu_ms < "$dir/minimal_idle.txt")" "$(field idle_wakeups < "$dir/minimal_idle.txt")"
