#!/usr/bin/env bash
# Runs a command on a virtual X display of its own (Xvfb on a free display number,
# 1024x768x24), for the Win32 window under Wine. The display ends with the command,
# and so does the prefix's Wine server (its desktop was drawn on that display).
# Usage: on_virtual_display.sh COMMAND [ARGS...]
set -uo pipefail
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
xvfb=$!
read -r -t 10 number <"$fifo"
rm -f "$fifo"
if [ -z "${number:-}" ]; then
  echo "no virtual display" >&2
  kill "$xvfb" 2>/dev/null
  exit 1
fi
export DISPLAY=:$number
"$@"
code=$?
wineserver -k 2>/dev/null
kill "$xvfb" 2>/dev/null
wait "$xvfb" 2>/dev/null
exit $code
