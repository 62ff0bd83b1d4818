#!/usr/bin/env bash
# The Win32 window under Wine and Xvfb, beside bench/win32/minimal_win32.exe, a
# plain Win32 program with the same 38 controls built the same way (windows-release),
# the two started alternately in the same run, the order swapped every pair; each
# figure a ratio pair by pair, with its spread (min / median / max):
#   start-up   from the start of `wine` to the window mapped (the X server's
#              MapNotify, bench/qt/map_watch), PAIRS pairs; also to the end of the
#              first paint
#   key        key press in 编辑框5 to the repaint of 增减结果 (XTest in, XDamage out,
#              bench/qt/key_latency), PRESSES digit presses a program in 3 rounds
#              each; the minimal program with --amounts (each change of the box
#              moves 日期框1's time by that many days and shows it in 增减结果)
#   tick       CPU per countdown tick, every thread of the process, over TICK_S
#              seconds with a target set (the minimal program: --countdown, a 1 s
#              timer whose thread reads the picker and sets two labels through the
#              window thread), less the idle rate, per tick seen (repaints of
#              标签2); TICK_PAIRS pairs (20 by default); and per run the median
#              CPU from one tick seen to the next
#   idle       CPU and voluntary wake-ups of every thread over 5 s, no countdown
# Spreads are min / lower quartile / median / upper quartile / max.
# Wine runs in a prefix of the build tree with a persistent server, in a zh_CN
# locale, and session_holder.exe keeps the Wine desktop up for the whole run, so
# every start of either program finds the same server and desktop (without it the
# desktop ends about a second after the last program, and start-up was bimodal for
# both programs, about 70 ms or 200-600 ms).
# Usage: bench/win32/run.sh [PAIRS] [PRESSES] [TICK_PAIRS] [TICK_S]
set -euo pipefail
cd "$(dirname "$0")/../.."
pairs=${1:-30}
presses=${2:-300}
tick_pairs=${3:-20}
tick_s=${4:-10}
cmake --preset windows-release >/dev/null
cmake --build --preset windows-release -j 2 --target time-calculator minimal_win32 session_holder >/dev/null
cmake --preset release >/dev/null
cmake --build --preset release -j 2 --target map_watch key_latency >/dev/null
build=$PWD/build/windows-release
watch=$PWD/build/release/bench/qt/map_watch
keys=$PWD/build/release/bench/qt/key_latency
wine=$(command -v wine)

export WINEPREFIX=$build/wineprefix WINEDEBUG=-all LANG=zh_CN.UTF-8 LC_ALL='' LOCPATH=$build/locale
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
# Every Wine process started from here on inherits no pipe of the caller's: the
# server and the desktop outlive the programs, and would hold a reader's pipe open.
exec </dev/null
wineserver -p >/dev/null 2>&1  # persistent: every start below finds the server running
mkdir -p "$dir/calc" "$dir/calc-counting" "$dir/minimal"
cp "$build/programs/time-calculator.exe" "$dir/calc/"
cp "$build/programs/time-calculator.exe" "$dir/calc-counting/"
printf '[\xb5\xb9\xbc\xc6\xca\xb1]\r\n\xc4\xbf\xb1\xea\xca\xb1\xbc\xe4=2099\xc4\xea1\xd4\xc21\xc8\xd5\r\n' > "$dir/calc-counting/djs_cfg.ini"
cp "$build/bench/win32/minimal_win32.exe" "$build/bench/win32/session_holder.exe" "$dir/minimal/"
calculator=$dir/calc/time-calculator.exe
counting=$dir/calc-counting/time-calculator.exe
minimal=$dir/minimal/minimal_win32.exe
"$wine" "$dir/minimal/session_holder.exe" >/dev/null 2>&1 &
sleep 2
for exe in "$minimal" "$calculator"; do  # warm the server and the file caches
  "$watch" 500 200 "$wine" "$exe" >/dev/null 2>&1 || true
done

# Client coordinates from window/definition.cpp, in the X window Wine draws with
# its frame: the client area starts (3, 22) from its corner. 编辑框5 (225,40 50x20 in
# 分组框1 at 10,211), 增减结果 (12,71 335x24 in 分组框1), 标签2 (15,148 170x30 in
# 分组框2 at 258,29).
edit5_centre="263 283"
result_box="25 304 335 24"
clock_box="276,199,170,30"

field() { grep -o "$1=[-0-9.]*" | cut -d= -f2; }
# min / quartile / median / quartile / max; a quartile is the median of its half,
# and the median of an even count the mean of the middle two.
spread() {
  sort -g | awk 'function mid(lo, hi,  n) { n = hi - lo + 1; return n % 2 ? a[lo + (n-1)/2] : (a[lo + n/2 - 1] + a[lo + n/2]) / 2 }
    {a[NR]=$1} END {h = int(NR / 2)
    printf "min %.3f / %.3f / median %.3f / %.3f / max %.3f (n=%d)", a[1], mid(1, h), mid(1, NR), mid(NR - h + 1, NR), a[NR], NR}'
}
ratios() { paste "$1" "$2" | awk '{print $1 / $2}'; }
# Runs `first` then `second` on odd pairs, the other way round on even ones.
in_turn() { if [ $(($1 % 2)) -eq 1 ]; then "$2"; "$3"; else "$3"; "$2"; fi; }

start_minimal() { "$watch" 300 100 "$wine" "$minimal" 2>/dev/null >> "$dir/minimal_start.txt"; }
start_calculator() { "$watch" 300 100 "$wine" "$calculator" 2>/dev/null >> "$dir/calculator_start.txt"; }
for i in $(seq "$pairs"); do in_turn "$i" start_minimal start_calculator; done
for who in calculator minimal; do
  field map_ms < "$dir/${who}_start.txt" > "$dir/${who}_map.txt"
  field painted_ms < "$dir/${who}_start.txt" > "$dir/${who}_painted.txt"
done
echo "start-up  wine start to window mapped, $pairs pairs"
echo "          calculator ms: $(spread < "$dir/calculator_map.txt")"
echo "          minimal ms:    $(spread < "$dir/minimal_map.txt")"
echo "          ratio:         $(ratios "$dir/calculator_map.txt" "$dir/minimal_map.txt" | spread)  (goal 1.15)"
echo "          to the first paint's end, calculator ms: $(spread < "$dir/calculator_painted.txt")"
echo "          to the first paint's end, minimal ms:    $(spread < "$dir/minimal_painted.txt")"
echo "          to the first paint's end, ratio:         $(ratios "$dir/calculator_painted.txt" "$dir/minimal_painted.txt" | spread)"

round=$(((presses + 2) / 3))
# shellcheck disable=SC2086
keys_minimal() { "$keys" --samples "$dir/k" "$round" $edit5_centre $result_box "$wine" "$minimal" --amounts >> "$dir/minimal_key.txt" 2>/dev/null || true; cat "$dir/k" >> "$dir/minimal_key_ms.txt"; }
# shellcheck disable=SC2086
keys_calculator() { "$keys" --samples "$dir/k" "$round" $edit5_centre $result_box "$wine" "$calculator" >> "$dir/calculator_key.txt" 2>/dev/null || true; cat "$dir/k" >> "$dir/calculator_key_ms.txt"; }
for i in 1 2 3; do in_turn "$i" keys_minimal keys_calculator; done
# Nearest-rank percentiles of the pressed digits; a press with no repaint within
# a second is -1 and counts as missed.
key_figures() {
  awk '$1 >= 0' "$1" | sort -g | awk -v missed="$(awk '$1 < 0' "$1" | wc -l)" '{a[NR]=$1} END {
    r50 = int(NR * 0.5); if (r50 < NR * 0.5) ++r50; r95 = int(NR * 0.95); if (r95 < NR * 0.95) ++r95
    printf "p50 %.2f ms, p95 %.2f ms, max %.2f ms (n=%d, missed %d)", a[r50], a[r95], a[NR], NR, missed }'
}
echo "key       digit presses in 编辑框5 to 增减结果 repainted, 3 rounds each, in turn (goal p95 under 5 ms)"
echo "          calculator: $(key_figures "$dir/calculator_key_ms.txt")"
echo "          minimal:    $(key_figures "$dir/minimal_key_ms.txt")"

"$watch" 2000 5000 "$wine" "$minimal" 2>/dev/null > "$dir/minimal_idle.txt"
"$watch" 2000 5000 "$wine" "$calculator" 2>/dev/null > "$dir/calculator_idle.txt"
window_ms=$((tick_s * 1000))
tick_minimal() { "$watch" --repaints "$clock_box" 2000 "$window_ms" "$wine" "$minimal" --countdown 2>/dev/null >> "$dir/minimal_tick.txt"; }
tick_calculator() { "$watch" --repaints "$clock_box" 2000 "$window_ms" "$wine" "$counting" 2>/dev/null >> "$dir/calculator_tick.txt"; }
for i in $(seq "$tick_pairs"); do in_turn "$i" tick_minimal tick_calculator; done
# CPU per tick of one run: its CPU less the idle rate over the window, per tick seen.
per_tick() {
  local idle_rate
  idle_rate=$(awk '{print $0 / 5000}' < <(field idle_cpu_ms < "$1"))
  awk -v r="$idle_rate" -v w="$window_ms" '{
    for (i = 1; i <= NF; ++i) { split($i, kv, "="); v[kv[1]] = kv[2] }
    if (v["repaints"] > 0) printf "%.4f\n", (v["idle_cpu_ms"] - r * w) / v["repaints"]; else print "nan"
  }' "$2"
}
per_tick "$dir/calculator_idle.txt" "$dir/calculator_tick.txt" > "$dir/calculator_per_tick.txt"
per_tick "$dir/minimal_idle.txt" "$dir/minimal_tick.txt" > "$dir/minimal_per_tick.txt"
echo "tick      CPU per countdown tick, $tick_pairs pairs of $tick_s s (ticks seen: calculator $(field repaints < "$dir/calculator_tick.txt" | paste -sd, -), minimal $(field repaints < "$dir/minimal_tick.txt" | paste -sd, -))"
echo "          calculator ms: $(spread < "$dir/calculator_per_tick.txt")"
echo "          minimal ms:    $(spread < "$dir/minimal_per_tick.txt")"
echo "          ratio:         $(ratios "$dir/calculator_per_tick.txt" "$dir/minimal_per_tick.txt" | spread)  (goal 1.3)"
# The same as the median, within a run, of the CPU from one tick seen to the
# next (map_watch's burst_cpu_ms): a stretch of load moves it less than the run's
# total does.
field burst_cpu_ms < "$dir/calculator_tick.txt" > "$dir/calculator_burst.txt"
field burst_cpu_ms < "$dir/minimal_tick.txt" > "$dir/minimal_burst.txt"
echo "          median tick to tick, calculator ms: $(spread < "$dir/calculator_burst.txt")"
echo "          median tick to tick, minimal ms:    $(spread < "$dir/minimal_burst.txt")"
echo "          median tick to tick, ratio:         $(ratios "$dir/calculator_burst.txt" "$dir/minimal_burst.txt" | spread)  (goal 1.3)"
printf 'idle      no countdown, 5 s: calculator %s ms CPU, %s wake-ups; minimal %s ms, %s wake-ups (goal no periodic wake-ups)\n' \
  "$(field idle_cpu_ms < "$dir/calculator_idle.txt")" "$(field idle_wakeups < "$dir/calculator_idle.txt")" \
  "$(field idle_cpu_ms < "$dir/minimal_idle.txt")" "$(field idle_wakeups < "$dir/minimal_idle.txt")"
echo "load      $(cut -d' ' -f1-3 /proc/loadavg) at the end"
