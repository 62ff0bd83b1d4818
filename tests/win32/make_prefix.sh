#!/usr/bin/env bash
# Makes a Wine prefix for the Win32 window's tests: the prefix itself, no window
# manager needed (Managed=N: without one, Wine stalls about 2 s whenever a managed
# window is hidden or destroyed), and the display's DPI.
# Usage: make_prefix.sh WINE PREFIX [DPI]
set -euo pipefail
wine=$1
export WINEPREFIX=$2 WINEDEBUG=-all
dpi=${3:-96}
"$wine" wineboot --init >/dev/null 2>&1
"$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
"$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
wineserver -w 2>/dev/null || true
echo "prefix $WINEPREFIX ready at $dpi DPI"
