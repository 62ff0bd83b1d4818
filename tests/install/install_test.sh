#!/usr/bin/env bash
# The Debian package as a user meets it. Checks the package with the desktop
# entry and AppStream validators and lintian, installs it, and then, as an
# ordinary user on a virtual X display:
#   installed  starts /usr/bin/time-calculator, saves a target under a name with
#              Enter in 组合框2, closes it with Esc, starts it again, chooses that
#              name from the list (which fills 日期框3 with its target) and saves
#              the same target under a second name: the store must hold both
#              names with the same target, in ~/.config/time-calculator/, and
#              nothing may be written beside the program;
#   portable   the same with a copy of the program in a folder of the user's own:
#              the store beside the copy, no per-user folder.
# As root (CI) the package is installed on the machine with apt-get (as a user
# would: apt install ./time-calculator_<version>_amd64.deb) and removed at the end,
# and the program runs as the user "nobody" with a home of its own; otherwise it
# is unpacked into a scratch root whose usr/bin is read-only, and runs as the
# caller.
# Usage: tests/install/install_test.sh PACKAGE.deb
set -euo pipefail
deb=$(realpath "$1")
work=$(mktemp -d /tmp/time-calculator-install.XXXXXX)
chmod 755 "$work"
pids=()
installed_here=0
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  if [ "$installed_here" = 1 ]; then
    apt-get remove -y -o DPkg::Lock::Timeout=300 time-calculator >/dev/null 2>&1 || echo "could not remove the package" >&2
  fi
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAILED: $*" >&2
  [ ! -s "$work/program.log" ] || { echo "the program's output:" >&2; tail -20 "$work/program.log" >&2; }
  exit 1
}
step() { echo "--- $*"; }

# shellcheck source=tests/support/x_display.sh
. "$(dirname "$0")/../support/x_display.sh"

step "validators"
dpkg-deb -x "$deb" "$work/tree"
desktop-file-validate "$work"/tree/usr/share/applications/*.desktop
# The component id is the package name until the project has a domain of its own
# for a reverse-domain id (TC_APP_ID); every other finding fails the check.
appstreamcli validate-tree --no-net --override=cid-desktopapp-is-not-rdns=info "$work/tree"
lintian --fail-on error,warning "$deb" 2>&1 | grep -v '^running with root privileges' || true
lintian --fail-on error,warning "$deb" >/dev/null 2>&1 || fail "lintian reports an error or a warning"

# The user and where the program is.
if [ "$(id -u)" = 0 ]; then
  step "installing $(basename "$deb") with apt-get"
  # One install test at a time on this machine (another worktree may run one).
  exec 9>/tmp/time-calculator-install-test.lock
  flock 9
  installed_here=1
  DEBIAN_FRONTEND=noninteractive apt-get install -y -o DPkg::Lock::Timeout=300 "$deb" >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log"; fail "apt-get install"; }
  program=/usr/bin/time-calculator
  [ "$(dpkg-query -W -f='${Status}' time-calculator)" = "install ok installed" ] || fail "not installed"
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  user_id=65534
else
  step "unpacking $(basename "$deb") into a scratch root"
  cp -a "$work/tree" "$work/root"
  chmod a-w "$work/root/usr/bin"
  program=$work/root/usr/bin/time-calculator
  as_user=()
  user_id=$(id -u)
fi

start_xvfb 200

# 组合框2 in window client coordinates: 分组框2 at (258,29), the combo box at
# (7,46) in it, 185x20 (window/definition.cpp): its text field and its arrow.
combo_field=(320 85)
combo_arrow=(440 85)

app_pid=""
window=""
# Starts a program as the user with a fresh environment; waits for its window.
start() {
  local exe=$1 home=$2
  env -i HOME="$home" DISPLAY="$DISPLAY" PATH=/usr/bin:/bin LANG=C.UTF-8 "${as_user[@]}" "$exe" \
    >>"$work/program.log" 2>&1 &
  app_pid=$!
  pids+=("$app_pid")
  window=""
  find_window() { window=$(xdotool search --onlyvisible --pid "$app_pid" --class time-calculator 2>/dev/null | head -1); [ -n "$window" ]; }
  wait_for 60 find_window || fail "no window from $exe"
  focus
}
# Input goes through the XTest extension, as from a real keyboard and mouse, to
# the window that has the X input focus.
focus() { timeout 30 xdotool windowfocus --sync "$window" || fail "the window did not take the focus"; }
# Clicks at window client coordinates.
click_at() { xdotool mousemove --window "$window" "$1" "$2" click 1; }
# Types a name into 组合框2 and presses Enter there.
save_as() {
  click_at "${combo_field[@]}"
  xdotool key ctrl+a
  xdotool type --delay 20 "$1"
  xdotool key Return
}
# The value saved under a name (store bytes, code page 936), or nothing.
value_of() { LC_ALL=C sed -n "s/^$2=\(.*\)\r\$/\1/p" "$1" 2>/dev/null; }
has_name() { [ -n "$(value_of "$1" "$2")" ]; }
# Closes the window with Esc and waits for the program to end with exit code 0.
close_window() {
  xdotool key Escape
  local code=0
  wait_for 60 bash -c "! kill -0 $app_pid 2>/dev/null" || fail "the program did not end after Esc"
  wait "$app_pid" || code=$?
  [ "$code" = 0 ] || fail "exit code $code after Esc"
}

# One form of the program: save, restart, find the name listed and choose it.
run_case() {
  local name=$1 exe=$2 home=$3 store=$4 elsewhere=$5
  step "$name: $exe, store expected at $store"
  start "$exe" "$home"
  save_as kaoshi
  wait_for 60 has_name "$store" kaoshi || fail "$name: Enter did not save 'kaoshi' to $store"
  close_window
  start "$exe" "$home"
  # The list holds the saved name: open it and choose its first item.
  # The list drops below the field, its first item at about 16 px below the
  # field's middle; the click waits until the list is shown.
  click_at "${combo_arrow[@]}"
  list_shown() { xdotool search --onlyvisible --pid "$app_pid" --class time-calculator 2>/dev/null | grep -vqx "$window"; }
  wait_for 30 list_shown || fail "$name: the list did not open"
  click_at "${combo_field[0]}" $(( ${combo_field[1]} + 16 ))
  save_as check
  wait_for 60 has_name "$store" check || fail "$name: Enter did not save 'check'"
  close_window
  local first second
  first=$(value_of "$store" kaoshi)
  second=$(value_of "$store" check)
  [ "$first" = "$second" ] ||
    fail "$name: 'kaoshi' was not chosen from the list: kaoshi=$(iconv -f CP936 <<<"$first"), check=$(iconv -f CP936 <<<"$second")"
  [ ! -e "$elsewhere" ] || fail "$name: something was written at $elsewhere"
  echo "$name: $(iconv -f CP936 -t UTF-8 "$store" | tr -d '\r' | tr '\n' ' ')"
}

home=$work/home
mkdir -p "$home"
chown "$user_id" "$home"
run_case installed "$program" "$home" "$home/.config/time-calculator/djs_cfg.ini" "$(dirname "$program")/djs_cfg.ini"
mode=$(stat -c %a "$home/.config/time-calculator")
[ "$mode" = 700 ] || fail "the per-user folder has mode $mode, not 700"

portable=$home/tools
mkdir -p "$portable"
cp "$program" "$portable/"
chown -R "$user_id" "$portable"
rm -rf "$home/.config"
run_case portable "$portable/time-calculator" "$home" "$portable/djs_cfg.ini" "$home/.config/time-calculator"

echo "install test passed"
