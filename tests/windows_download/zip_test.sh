#!/usr/bin/env bash
# The Windows download as a user meets it. Checks the zip (its two entries with
# UTF-8 names, 说明.txt in UTF-8 with a byte-order mark and CR LF, naming this
# version and where the store lives; the exe a GUI program importing only system
# DLLs), unpacks it with Info-ZIP's unzip, reads the exe's version resource and
# manifest back under Wine, and then, under Wine on a virtual display as a user
# with a prefix of its own, starts the unpacked exe and saves a target under a
# name with Enter in 组合框2 (real input, save_with_enter.exe):
#   read-only  from a folder that user cannot write: the store must be
#              %APPDATA%\时间计算器\djs_cfg.ini in the prefix, nothing new beside
#              the exe;
#   writable   from a folder of the user's own: the store beside the exe, no
#              per-user folder made.
# As root, Wine runs as the user "nobody" (root writes any folder whatever its
# mode bits, and Wine then makes every file; the read-only attribute is no help
# either: Wine keeps none on a folder, and Windows lets a program write into a
# folder that carries it); otherwise as the caller, the read-only folder without
# write permission.
# Usage: tests/windows_download/zip_test.sh ZIP [WINDOWS_BUILD]
#   ZIP            dist/time-calculator-<version>-windows-x64.zip
#   WINDOWS_BUILD  the windows preset's build folder (default build/windows), for
#                  save_with_enter.exe and exe_resources_tests.exe
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
zip=$(realpath "$1")
build=$(realpath "${2:-$here/../../build/windows}")
work=$(mktemp -d /tmp/time-calculator-zip.XXXXXX)
chmod 755 "$work"
cleanup() {
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAILED: $*" >&2
  exit 1
}
step() { echo "--- $*"; }
export LC_ALL=C.UTF-8

step "the zip: $(basename "$zip")"
[[ $(basename "$zip") =~ ^time-calculator-([0-9][0-9.]*)-windows-x64\.zip$ ]] || fail "not a download's name"
version=${BASH_REMATCH[1]}
entries=$(unzip -Z1 "$zip" | sort | tr '\n' ' ')
[ "$entries" = "time-calculator.exe 说明.txt " ] || fail "the zip holds: $entries"
python3 - "$zip" <<'PY' || fail "an entry name is not flagged UTF-8"
import sys, zipfile
for info in zipfile.ZipFile(sys.argv[1]).infolist():
    if not info.flag_bits & 0x800:
        sys.exit(f"{info.filename}: flags {info.flag_bits:#x}")
PY
unzip -q "$zip" -d "$work/unpacked" || fail "unzip"
exe=$work/unpacked/time-calculator.exe
readme=$work/unpacked/说明.txt
[ -f "$exe" ] && [ -f "$readme" ] || fail "unzip made: $(ls "$work/unpacked")"

step "说明.txt"
[ "$(head -c 3 "$readme" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "说明.txt does not begin with a UTF-8 byte-order mark"
iconv -f UTF-8 -t UTF-8 "$readme" >/dev/null || fail "说明.txt is not UTF-8"
lines=$(wc -l <"$readme")
crlf=$(grep -c $'\r$' "$readme" || true)
[ "$lines" -gt 0 ] && [ "$crlf" = "$lines" ] || fail "说明.txt: $crlf of $lines lines end in CR LF"
# What it must say: the program and its version, how to start it, both stores.
for said in "时间计算器 $version" "双击 time-calculator.exe" "与 time-calculator.exe 同一文件夹的 djs_cfg.ini" \
            '%APPDATA%\时间计算器\djs_cfg.ini'; do
  grep -qF "$said" "$readme" || fail "说明.txt does not say: $said"
done

step "time-calculator.exe: a GUI program that needs only the system's DLLs"
x86_64-w64-mingw32-objdump -p "$exe" >"$work/headers.txt"
grep -q $'^Subsystem\t\t00000002\t(Windows GUI)' "$work/headers.txt" || fail "not a Windows GUI program"
system_dlls='^(COMCTL32|GDI32|KERNEL32|msvcrt|ole32|SHELL32|USER32|UxTheme|ADVAPI32|VERSION)\.dll$'
imports=$(sed -n 's/^\tDLL Name: //p' "$work/headers.txt")
[ -n "$imports" ] || fail "no imports read"
others=$(grep -Ev "$system_dlls" <<<"$imports" || true)
[ -z "$others" ] || fail "imports DLLs the download does not carry: $others"

# --- under Wine ----------------------------------------------------------------
if [ "$(id -u)" = 0 ]; then
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  user=$(getent passwd 65534 | cut -d: -f1)
  owner=65534:65534
else
  as_user=()
  user=$(id -un)
  owner=$(id -u):$(id -g)
fi
home=$work/home
mkdir -p "$home" "$work/tools"
# The tools where the Wine user may read them (a clone in /root is closed to nobody).
cp "$build/tests/windows_download/save_with_enter.exe" "$build/tests/windows_download/exe_resources_tests.exe" \
  "$here/../win32/make_prefix.sh" "$here/../win32/on_virtual_display.sh" "$work/tools/"
chown -R "$owner" "$home"
prefix=$home/prefix
# A program run as the Wine user with a fresh environment of the prefix's own.
as_wine_user() {
  "${as_user[@]}" env -i HOME="$home" USER="$user" PATH=/usr/bin:/bin WINEPREFIX="$prefix" WINEDEBUG=-all LANG=C.UTF-8 \
    ${TC_EXE_UNDER_TEST:+TC_EXE_UNDER_TEST="$TC_EXE_UNDER_TEST"} "$@"
}
# The Windows form of a file's path. The Wine server winepath starts must be gone
# before a program shows a window: its desktop would have no display.
windows_path() {
  as_wine_user winepath -w "$1" 2>/dev/null
  as_wine_user wineserver -w
}

step "a prefix of its own, for $user"
as_wine_user "$work/tools/make_prefix.sh" wine "$prefix" 96 >/dev/null || fail "no Wine prefix"
appdata=$prefix/drive_c/users/$user/AppData/Roaming
[ -d "$appdata" ] || fail "the prefix has no $appdata"
per_user=$appdata/时间计算器

step "the version resource and manifest, as Wine reads them"
TC_EXE_UNDER_TEST=$(windows_path "$exe") as_wine_user wine "$work/tools/exe_resources_tests.exe" \
  >"$work/resources.log" 2>&1 || { cat "$work/resources.log"; fail "exe_resources_tests on the unpacked exe"; }
grep -F '[  PASSED  ]' "$work/resources.log"

# The store's header and a name's line, in the store's code page 936.
section=$(printf '[\xb5\xb9\xbc\xc6\xca\xb1]')  # [倒计时]
has_target() {
  local store=$1 name=$2
  [ -f "$store" ] || return 1
  [ "$(head -1 "$store" | tr -d '\r')" = "$section" ] || return 1
  iconv -f CP936 -t UTF-8 "$store" | tr -d '\r' |
    grep -qE "^$name=[0-9]{4}年[0-9]{1,2}月[0-9]{1,2}日([0-9]{1,2}时([0-9]{1,2}分([0-9]{1,2}秒)?)?)?$"
}
show() { echo "$1: $(iconv -f CP936 -t UTF-8 "$2" | tr -d '\r' | tr '\n' ' ')"; }
# save_with_enter.exe on the program in that folder, on a virtual display.
save() {
  local folder=$1 name=$2 program
  program=$(windows_path "$folder/time-calculator.exe")
  as_wine_user "$work/tools/on_virtual_display.sh" wine "$work/tools/save_with_enter.exe" "$program" "$name" ||
    fail "$name: the save under Wine"
}

step "read-only: the program in a folder $user cannot write"
readonly_folder=$work/readonly
cp -a "$work/unpacked" "$readonly_folder"
chmod 555 "$readonly_folder"
before=$(ls -A "$readonly_folder")
[ ! -e "$per_user" ] || fail "the per-user folder is there before the first save"
save "$readonly_folder" readonly
has_target "$per_user/djs_cfg.ini" readonly || fail "read-only: no target 'readonly' in $per_user/djs_cfg.ini"
[ "$(ls -A "$readonly_folder")" = "$before" ] || fail "read-only: written beside the exe: $(ls -A "$readonly_folder")"
show read-only "$per_user/djs_cfg.ini"

step "writable: the program in a folder of $user's own"
writable_folder=$home/portable
rm -rf "$per_user"
cp -a "$work/unpacked" "$writable_folder"
chown -R "$owner" "$writable_folder"
save "$writable_folder" portable
has_target "$writable_folder/djs_cfg.ini" portable || fail "writable: no target 'portable' beside the exe"
[ ! -e "$per_user" ] || fail "writable: a per-user folder was made: $(ls -A "$per_user")"
show writable "$writable_folder/djs_cfg.ini"

echo "zip test passed"
