#!/usr/bin/env bash
# The Qt program under a real X server, driven with real X input (XTest, through
# xdotool), for what only real input shows: a key for 组合框2's open list goes to
# the list, so Enter there chooses a name (loading its target) and never saves the
# shown target under a name; and Esc with the list open ends the program.
# The X input focus either stays the server's own (it follows the pointer, as on
# a display with no window manager) or is given to the window (as a window
# manager does); Qt routes the keys of an open list differently in the two.
# Usage: tests/qt/real_input_test.sh PROGRAM pointer|window
set -euo pipefail
program=$1
focus=$2
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }
# shellcheck source=tests/support/x_display.sh
. "$(dirname "$0")/../support/x_display.sh"

start_xvfb 500

# Two saved targets, in code page 936 as the program keeps them.
cp "$program" "$work/"
printf '[倒计时]\r\n目标时间=2030年10月1日\r\n考试=2031年12月25日8时30分\r\n' | iconv -f UTF-8 -t CP936 >"$work/djs_cfg.ini"
cp "$work/djs_cfg.ini" "$work/saved"

"$work/$(basename "$program")" >"$work/program.log" 2>&1 &
app=$!
pids+=("$app")
find_window() { window=$(xdotool search --onlyvisible --pid "$app" --class time-calculator 2>/dev/null | head -1); [ -n "$window" ]; }
wait_for 60 find_window || fail "no window"
if [ "$focus" = window ]; then
  timeout 30 xdotool windowfocus --sync "$window" || fail "the window did not take the focus"
fi

# 组合框2's arrow in window client coordinates: 分组框2 at (258,29), the box at
# (7,46) in it, 185x20 (window/definition.cpp).
list_shown() { xdotool search --onlyvisible --pid "$app" --class time-calculator 2>/dev/null | grep -vqx "$window"; }
list_closed() { ! list_shown; }
open_list() {
  xdotool mousemove --window "$window" 440 85 click 1
  wait_for 30 list_shown || fail "the list did not open"
}
# Chooses with KEY in the open list, then presses Enter in the field: that saves
# the target now shown under the name now shown, which rewrites the store with the
# same bytes only if the choice loaded that name's target.
choose_and_save() {
  open_list
  xdotool key "$1" Return
  wait_for 30 list_closed || fail "Enter did not close the list"
  local before
  before=$(stat -c %i "$work/djs_cfg.ini")
  xdotool key Return
  saved_again() { [ "$(stat -c %i "$work/djs_cfg.ini" 2>/dev/null)" != "$before" ]; }
  wait_for 30 saved_again || fail "Enter in the field did not save"
  cmp -s "$work/djs_cfg.ini" "$work/saved" ||
    fail "after $1 and Enter in the list the store holds: $(iconv -f CP936 -t UTF-8 "$work/djs_cfg.ini" | tr -d '\r' | tr '\n' ' ')"
}
choose_and_save Down  # 目标时间 -> 考试
choose_and_save Up    # 考试 -> 目标时间

open_list
xdotool key Escape
wait_for 30 bash -c "! kill -0 $app 2>/dev/null" || fail "Esc with the list open did not end the program"
code=0
wait "$app" || code=$?
[ "$code" = 0 ] || fail "exit code $code after Esc"
echo "real input test passed"
