#!/usr/bin/env bash
# The device's figures for ./saldovik bench, on a device of its own (headless, in the
# build tree, stopped at the end) with Saldovik and the sample configuration:
#   SMS-to-screen latency: 50 balance SMS one after another, each timed from its arrival
#   in the spool until the screen changes (the Today item painted the new value);
#   filing throughput: a burst of 500 balance SMS, until all are filed by the messaging
#   service with the rule client;
#   coverage: 1000 SMS of four kinds in a profile's folder, how long the configuration
#   program takes to count those the profile reads;
#   chart: 1000 balance SMS kept in a profile's folder, from reading the folder to the
#   chart on the screen (goal 300 ms).
#   paint: the Today item's paint of one profile and of ten profiles at a glance (last: it
#   replaces the profiles).
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD=${SALDOVIK_BUILD:-$ROOT/build}
export SALDOVIK_BUILD=$BUILD SALDOVIK_DEVICE=$BUILD/bench-device SALDOVIK_HEADLESS=1
CTL=$ROOT/device/ctl
PREFIX=$SALDOVIK_DEVICE/prefix
INSTALL="$PREFIX/drive_c/Program Files/Zarnik/Saldovik"

say() { printf '[device bench] %s\n' "$*" >&2; }
trap '"$CTL" stop >/dev/null 2>&1 || true' EXIT

"$CTL" reset >/dev/null 2>&1 || true
"$CTL" start
mkdir -p "$INSTALL"
cp "$BUILD/todayitem/Saldovik.dll" "$ROOT/resources/icon.gif" "$ROOT/resources/money.wav" "$INSTALL/"
reg=$(mktemp --suffix=.reg)
{ printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE "$ROOT/device/sample/config.reg"; } >"$reg"
"$CTL" regimport "$reg"
rm -f "$reg"
"$CTL" reload
for _ in $(seq 1 60); do
    "$CTL" wine reg query 'HKLM\Software\Microsoft\Inbox\Svc\SMS\Rules' 2>/dev/null | grep -qi '{' && break
    sleep 0.5
done
sleep 1
cp "$BUILD/tools/devicebench/DeviceBench.exe" "$PREFIX/drive_c/Device/"
say "the Today screen polls its items every 500 ms; goal: 95th percentile <= 600 ms"
"$CTL" wine 'C:\Device\DeviceBench.exe' latency 50 | tr -d '\r'
"$CTL" wine 'C:\Device\DeviceBench.exe' filing 500 | tr -d '\r'
"$CTL" wine 'C:\Device\DeviceBench.exe' coverage 1000 | tr -d '\r'
"$CTL" wine 'C:\Device\DeviceBench.exe' chart 1000 | tr -d '\r'
cp "$BUILD/tools/devicebench/PaintBench.exe" "$PREFIX/drive_c/Device/"
"$CTL" wine 'C:\Device\PaintBench.exe' | tr -d '\r'
