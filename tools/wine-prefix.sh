#!/usr/bin/env bash
# Creates a headless Wine prefix once and keeps it: null graphics driver, no crash
# dialog, no Mono or Gecko prompts. A second call on a ready prefix does nothing.
set -euo pipefail
prefix="$1"
stamp="$prefix/.saldovik-ready"
[ -f "$stamp" ] && exit 0
mkdir -p "$prefix"
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=ru_RU.UTF-8
unset DISPLAY
echo "Creating Wine prefix $prefix ..."
wineboot --init >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null
wineserver -w
touch "$stamp"
