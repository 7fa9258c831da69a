#!/usr/bin/env bash
# Runs one Windows program of the build under Wine.
# Usage: wine-run.sh PREFIX PROGRAM [ARGS...]; the prefix is made by tools/wine-prefix.sh.
set -euo pipefail
export WINEPREFIX="$1"; shift
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
# A Russian locale makes Wine's ANSI code page 1251, as on the handheld.
export LC_ALL=ru_RU.UTF-8
unset DISPLAY
exec wine "$@"
