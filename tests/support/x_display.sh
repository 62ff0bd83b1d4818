# shellcheck shell=bash
# Shared by the shell tests that run a program on a virtual X display. Sourced,
# not run. The caller defines `fail` and an array `pids` whose processes its
# cleanup kills, and has a scratch folder in $work.

# wait_for SECONDS COMMAND...: runs COMMAND every 0.1 s until it succeeds, for up
# to SECONDS; fails when it never did.
wait_for() {
  local limit=$1; shift
  local end=$((SECONDS + limit))
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.1
  done
}

# start_xvfb FIRST: starts Xvfb (1024x768x24) on the first free display number
# from a random one in FIRST..FIRST+299 upwards, exports DISPLAY and waits until it answers. -noreset:
# the server would otherwise reset, refusing connections for a moment, each time
# the program closes as its last client.
start_xvfb() {
  local number=$(($1 + RANDOM % 300))
  while [ -e "/tmp/.X11-unix/X$number" ]; do number=$((number + 1)); done
  export DISPLAY=:$number
  # shellcheck disable=SC2154  # $work is the caller's
  Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
  pids+=($!)
  wait_for 30 xdpyinfo >/dev/null 2>&1 || fail "Xvfb did not start"
}
