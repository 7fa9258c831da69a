#!/usr/bin/env bash
# End-to-end check of the device's boot and control path, headless on Xvfb: boots a
# device of its own (kept in the build tree), registers the sample Today item, drives it
# with taps, a hold, keys and a popup menu through the control tool, reads what the item
# saw from the device registry and the screen, and stops the device.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/e2e-lib.sh"
e2e_begin device-e2e

SAMPLE='HKCU\Software\SaldovikTest\TodayItems\Sample'
rec() { recorded "$SAMPLE" "$1"; }
expect() {  # NAME EXPECTED [WHAT]
    local got; got=$(rec "$1")
    [ "$got" = "$2" ] || fail "${3:-$1}: expected $2, got $got"
}
wait_for() { wait_recorded "$SAMPLE" "$@"; }

"$CTL" stop >/dev/null 2>&1 || true
"$CTL" start
prefix=$SALDOVIK_DEVICE/prefix
mkdir -p "$prefix/drive_c/Program Files/SampleTodayItem"
cp "$BUILD/tests/SampleTodayItem.dll" "$prefix/drive_c/Program Files/SampleTodayItem/"
cat >"$WORK/sample.reg" <<'REG'
REGEDIT4

[-HKEY_CURRENT_USER\Software\SaldovikTest\TodayItems\Sample]

[HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Today\Items\Sample]
"DLL"="\\Program Files\\SampleTodayItem\\SampleTodayItem.dll"
"Enabled"=dword:00000001
"Options"=dword:00000001
"Type"=dword:00000004
"Flags"=dword:00000004

[HKEY_CURRENT_USER\Software\SaldovikTest\TodayItems\Sample]
"Cyp"=dword:00000030
"MenuOnAction"=dword:00000001
"Color"=dword:0000a000
REG
"$CTL" regimport "$WORK/sample.reg"
"$CTL" reload
wait_for Init 1

# .reg files as editors here write them: UTF-8 with and without a byte-order mark arrive
# with their Cyrillic intact; a REGEDIT4 file (code page 1251) that cannot hold its text
# is refused with a message, and writes nothing.
UTF8_KEY='HKCU\Software\SaldovikTest\Utf8'
for form in plain bom; do
    if [ $form = bom ]; then bom=$'\xef\xbb\xbf'; else bom=''; fi
    printf '%sWindows Registry Editor Version 5.00\r\n\r\n[%s]\r\n"Name"="Банк «Счёт» %s"\r\n' \
        "$bom" "${UTF8_KEY/HKCU/HKEY_CURRENT_USER}" $form >"$WORK/utf8.reg"
    "$CTL" regimport "$WORK/utf8.reg"
    [ "$(recorded "$UTF8_KEY" Name)" = "Банк «Счёт» $form" ] ||
        fail "a UTF-8 .reg file ($form) stored «$(recorded "$UTF8_KEY" Name)»"
done
printf 'REGEDIT4\r\n\r\n[%s]\r\n"Name"="😀"\r\n' "${UTF8_KEY/HKCU/HKEY_CURRENT_USER}" >"$WORK/regedit4.reg"
if "$CTL" regimport "$WORK/regedit4.reg" 2>"$WORK/refused.txt"; then fail "a REGEDIT4 file with an emoji was imported"; fi
grep -q "outside it" "$WORK/refused.txt" || fail "no message for the refused file: $(cat "$WORK/refused.txt")"
[ "$(recorded "$UTF8_KEY" Name)" = "Банк «Счёт» bom" ] || fail "the refused file wrote «$(recorded "$UTF8_KEY" Name)»"

# The screen: 240 x 320, the item's green block on the wallpaper.
"$CTL" screenshot "$WORK/screen.png"
[ "$(head -c 8 "$WORK/screen.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "the screenshot is no PNG"
[ "$(od -An -tu1 -j16 -N8 "$WORK/screen.png" | tr -s ' ' | sed 's/^ //')" = "0 0 0 240 0 0 1 64" ] ||
    fail "the screenshot is not 240 x 320"
[ "$("$CTL" pixel 20 10)" = 00a000 ] || fail "the item's colour is not on the screen"
wall=$("$CTL" pixel 200 300)
[ "$wall" != 00a000 ] && [ "$wall" != 000000 ] || fail "no wallpaper below the item ($wall)"

# A tap is a short press; a hold keeps the button down beyond the hold time.
"$CTL" tap 50 20
wait_for Taps 1
expect TapX 50; expect TapY 20
[ "$(rec HeldMs)" -lt 500 ] || fail "the tap was held $(rec HeldMs) ms"
"$CTL" hold 60 25
wait_for Taps 2
[ "$(rec HeldMs)" -ge 1000 ] || fail "the hold lasted only $(rec HeldMs) ms"

# Keys: down selects the item, left is forwarded to it, action opens its menu.
"$CTL" key down
wait_for Received 1
"$CTL" key left
wait_for Navigation "37,"
"$CTL" key action
wait_for MenuShown 1
"$CTL" menu 2          # Один, separator, Два: the separator is not counted
wait_for MenuChoice 12
"$CTL" key action
"$CTL" menu 4          # the submenu Ещё, then its second entry
"$CTL" menu 2
wait_for MenuChoice 15

# The control tool's agent runs the commands inside the device; once it has ended, each
# command is a program of its own again. Either way a command answers alike: its output,
# its message and its exit code.
agent_runs() { "$CTL" status | grep '^agent: running' >/dev/null; }
agent_runs || fail "no agent runs in the device"
agent_gone() { ! agent_runs; }
taps=2
for via in agent program; do
    if [ $via = program ]; then
        kill "$(cat "$SALDOVIK_DEVICE/run/agent.pid")"
        within 10 agent_gone || fail "the agent did not end"
    fi
    [ "$("$CTL" front)" = $'DesktopExplorerWindow\nToday' ] || fail "$via: front says «$("$CTL" front)»"
    rc=0; "$CTL" softkey left 2>"$WORK/err.txt" || rc=$?
    [ $rc = 1 ] && grep -q 'no soft keys' "$WORK/err.txt" ||
        fail "$via: a soft key on the Today screen gave exit $rc, «$(cat "$WORK/err.txt")»"
    "$CTL" tap 50 20
    taps=$((taps + 1)); wait_for Taps $taps
done

"$CTL" stop
[ "$("$CTL" status)" = stopped ] || fail "the device still runs after stop"
e2e_end "device end-to-end"
