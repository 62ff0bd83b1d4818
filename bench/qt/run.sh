#!/usr/bin/env bash
# The Qt window under Xvfb beside its yardstick, bench/qt/minimal_window: a bare Qt
# program with the same 38 widgets, with plain captions ("plain") and with the
# calculator's Chinese captions and label fonts ("captions"). Every figure is
# taken from programs started alternately in the same run and is given as the
# calculator's, the yardstick's and their ratio pair by pair, each as
# min / median / max:
#   start-up   fork to the first window mapped (the X server's MapNotify); PAIRS
#              rounds, each starting the three programs in a rotating order
#   memory     PSS two seconds after showing, in the same starts
#   idle       CPU and voluntary wake-ups in the second after that (no countdown)
#   key        key press in 编辑框5 to the repaint of 增减结果 that changes it (XTest
#              in, XDamage and the pixels out), PRESSES digit presses for each
#              program in three alternating parts; p50 / p95 / max over all of
#              them; the yardstick runs --keys (the same visible work)
#   tick       CPU per countdown tick, every thread (exited workers included),
#              with a target set, TICK_PAIRS pairs of TICK_SECONDS each, the
#              yardstick running --captions --tick (a thread per tick, one queued
#              call setting the two labels): the median, within a run, of the CPU
#              from one tick seen (a burst of repaints of 标签2) to the next; and,
#              less robust to a stretch of load, the whole run's CPU divided by
#              the ticks seen
# Usage: bench/qt/run.sh [PAIRS] [PRESSES] [TICK_PAIRS] [TICK_SECONDS]
#        (30 300 10 10: about 10 minutes on 2 cores)
set -euo pipefail
cd "$(dirname "$0")/../.."
pairs=${1:-30}
presses=${2:-300}
tick_pairs=${3:-10}
tick_seconds=${4:-10}
cmake --preset release >/dev/null
cmake --build --preset release -j 2 --target time-calculator map_watch minimal_window key_latency >/dev/null

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
dir=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$dir"' EXIT
sleep 1
export DISPLAY=$display
cp build/release/programs/time-calculator "$dir/"
watch=build/release/bench/qt/map_watch
keys=build/release/bench/qt/key_latency
minimal=build/release/bench/qt/minimal_window
calculator=$dir/time-calculator

# Client coordinates from window/definition.cpp: 编辑框5 (225,40 50x20 in
# 分组框1 at 10,211), 增减结果 (12,71 335x24 in 分组框1), 标签2 (15,148 170x30
# in 分组框2 at 258,29); the yardstick places its widgets the same.
edit5_centre="260 261"
result_box="22 282 335 24"
clock_box="273,177,170,30"

field() { grep -o "$1=[-0-9.]*" "$2" | cut -d= -f2; }
# min / median / max of numbers, one a line (nearest rank).
spread() { sort -g | awk '{a[NR]=$1} END {if (NR) printf "%.3g / %.3g / %.3g", a[1], a[int((NR+1)/2)], a[NR]}'; }
# Ratios of two columns of numbers, line by line.
pair_ratios() { paste -d' ' "$1" "$2" | awk '$2 > 0 {printf "%.4f\n", $1 / $2}'; }

# Start-up, memory and idle: one start of each program a round, the order turning
# round by round so that none always follows the same one.
rm -f "$dir/djs_cfg.ini"
programs=(plain captions calculator)
run_one() {
  case $1 in
    plain) "$watch" 2000 1000 "$minimal" ;;
    captions) "$watch" 2000 1000 "$minimal" --captions ;;
    calculator) "$watch" 2000 1000 "$calculator" ;;
  esac 2>/dev/null >> "$dir/$1.txt"
}
for round in $(seq 0 $((pairs - 1))); do
  for k in 0 1 2; do run_one "${programs[$(((round + k) % 3))]}"; done
done
for p in "${programs[@]}"; do
  for key in map_ms pss_kib idle_cpu_ms idle_wakeups; do field "$key" "$dir/$p.txt" > "$dir/$p.$key"; done
done

# Key latency: three alternating parts of a third of the presses each.
part=$(((presses + 2) / 3))
for i in 1 2 3; do
  # shellcheck disable=SC2086
  "$keys" --samples "$dir/key_calc.$i" "$part" $edit5_centre $result_box "$calculator" 2>/dev/null >> "$dir/key_calc.txt" || true
  # shellcheck disable=SC2086
  "$keys" --samples "$dir/key_min.$i" "$part" $edit5_centre $result_box "$minimal" --captions --keys 2>/dev/null \
    >> "$dir/key_min.txt" || true
done
# p50 / p95 / max (nearest rank) of the presses that changed the target; and the misses.
percentiles() {
  cat "$@" | awk '$1 >= 0' | sort -g |
    awk '{a[NR]=$1} END {if (NR) printf "p50 %.2f ms, p95 %.2f ms, max %.1f ms over %d presses", a[int(NR*0.5+0.999)], a[int(NR*0.95+0.999)], a[NR], NR}'
}
missed() { cat "$@" | awk '$1 < 0' | wc -l; }
p95() { cat "$@" | awk '$1 >= 0' | sort -g | awk '{a[NR]=$1} END {print a[int(NR*0.95+0.999)]}'; }

# The countdown tick, with a target in the store: calculator and yardstick in turn.
printf '[\xb5\xb9\xbc\xc6\xca\xb1]\r\n\xc4\xbf\xb1\xea\xca\xb1\xbc\xe4=2099\xc4\xea1\xd4\xc21\xc8\xd5\r\n' > "$dir/djs_cfg.ini"
for _ in $(seq "$tick_pairs"); do
  "$watch" --repaints "$clock_box" 2000 $((tick_seconds * 1000)) "$calculator" 2>/dev/null >> "$dir/tick_calc.txt"
  "$watch" --repaints "$clock_box" 2000 $((tick_seconds * 1000)) "$minimal" --captions --tick 2>/dev/null \
    >> "$dir/tick_min.txt"
done
per_tick() {
  awk '{for (i = 1; i <= NF; ++i) {split($i, kv, "="); v[kv[1]] = kv[2]}
        if (v["repaints"] > 0) printf "%.4f\n", v["idle_cpu_ms"] / v["repaints"]; else print "nan"}' "$1"
}
per_tick "$dir/tick_calc.txt" > "$dir/tick_calc.ms"
per_tick "$dir/tick_min.txt" > "$dir/tick_min.ms"
field burst_cpu_ms "$dir/tick_calc.txt" > "$dir/tick_calc.median"
field burst_cpu_ms "$dir/tick_min.txt" > "$dir/tick_min.median"
ticks() { field repaints "$1" | awk '{s += $1} END {print s + 0}'; }

line() { printf '%-44s %-26s %-26s %s\n' "$@"; }
line "figure (min / median / max)" "calculator" "yardstick" "ratio pair by pair"
for y in plain captions; do
  line "fork to first map, ms, $pairs pairs, $y" "$(spread < "$dir/calculator.map_ms")" "$(spread < "$dir/$y.map_ms")" \
    "$(pair_ratios "$dir/calculator.map_ms" "$dir/$y.map_ms" | spread)"
done
for y in plain captions; do
  line "PSS after 2 s, MiB, $pairs pairs, $y" "$(awk '{print $1 / 1024}' "$dir/calculator.pss_kib" | spread)" \
    "$(awk '{print $1 / 1024}' "$dir/$y.pss_kib" | spread)" "$(pair_ratios "$dir/calculator.pss_kib" "$dir/$y.pss_kib" | spread)"
done
# The CJK fonts' share: the captions yardstick against the plain one, pair by pair.
line "the same, captions against plain" "" "" \
  "start-up $(pair_ratios "$dir/captions.map_ms" "$dir/plain.map_ms" | spread), PSS $(pair_ratios "$dir/captions.pss_kib" "$dir/plain.pss_kib" | spread)"
line "CPU per tick, ms, median in a run" "$(spread < "$dir/tick_calc.median")" "$(spread < "$dir/tick_min.median")" \
  "$(pair_ratios "$dir/tick_calc.median" "$dir/tick_min.median" | spread)"
line "CPU per tick, ms, run's CPU / ticks" "$(spread < "$dir/tick_calc.ms")" "$(spread < "$dir/tick_min.ms")" \
  "$(pair_ratios "$dir/tick_calc.ms" "$dir/tick_min.ms" | spread)"
printf 'ticks seen in %s pairs of %s s: calculator %s, yardstick %s\n' "$tick_pairs" "$tick_seconds" "$(ticks "$dir/tick_calc.txt")" "$(ticks "$dir/tick_min.txt")"
printf 'key press to repaint: calculator %s, %s missed\n' "$(percentiles "$dir"/key_calc.[123])" "$(missed "$dir"/key_calc.[123])"
printf '                      yardstick  %s, %s missed\n' "$(percentiles "$dir"/key_min.[123])" "$(missed "$dir"/key_min.[123])"
printf '                      p95 ratio  %s\n' "$(awk -v c="$(p95 "$dir"/key_calc.[123])" -v m="$(p95 "$dir"/key_min.[123])" \
  'BEGIN {if (m > 0) printf "%.2f", c / m}')"
idle_sum() { awk '{s += $1} END {printf "%.1f", s}' "$1"; }
printf 'idle, no countdown, %d s: calculator %s ms CPU, %s wake-ups; plain yardstick %s ms, %s wake-ups\n' "$pairs" \
  "$(idle_sum "$dir/calculator.idle_cpu_ms")" "$(idle_sum "$dir/calculator.idle_wakeups")" \
  "$(idle_sum "$dir/plain.idle_cpu_ms")" "$(idle_sum "$dir/plain.idle_wakeups")"
