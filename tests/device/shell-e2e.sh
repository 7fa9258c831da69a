#!/usr/bin/env bash
# End-to-end check of the shell's dialog furniture on the device, at 240 x 320 and at
# 480 x 640, headless on Xvfb: a full-screen sample dialog (tests/device/ShellDialogSample)
# is started inside the device and driven as a person would: text typed into it, its soft
# keys and title-bar ok tapped, the input panel shown with the button on the soft-key bar,
# typed on and hidden again; a file chosen in the file dialog. The dialog records what it
# received in the device registry; the screen is read pixel by pixel. SALDOVIK_SHOTS=DIR
# keeps the screenshots; E2E_SIZES="480x640" runs one size.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/e2e-lib.sh"
e2e_begin shell-e2e
SHOTS=${SALDOVIK_SHOTS:-$WORK}

DIALOG='HKCU\Software\SaldovikTest\ShellDialog'
rec() { recorded "$DIALOG" "$1"; }
wait_for() { wait_recorded "$DIALOG" "$@"; }
# The screen is painted by the programs in their own time: a few looks before giving up.
pixel_is() { [ "$("$CTL" pixel "$1" "$2")" = "$3" ]; }
expect_pixel() {  # X Y RRGGBB WHAT
    within "$E2E_WAIT" pixel_is "$1" "$2" "$3" || fail "$4: pixel $1,$2 is $("$CTL" pixel "$1" "$2"), not $3"
}
launch_sample() {
    "$CTL" launch 'C:\Device\ShellDialogSample.exe'
    "$CTL" wait-front Проба "$E2E_WAIT" || fail "the sample dialog did not come to the front"
    wait_for ListBottom "$(full_list_bottom)"
}
# The list's bottom without the panel: 3 pixels above the bottom of the dialog's client
# area, which ends with its frame above the soft-key bar.
full_list_bottom() { echo $((bar_top - 3 - frame)); }

for size in ${E2E_SIZES:-240x320 480x640}; do
    E2E_LABEL=$size
    cx=${size%x*}; cy=${size#*x}
    if [ "$cx" -gt 320 ]; then bar=52; panel=160; sipw=96; start=--hires; else bar=26; panel=80; sipw=48; start=; fi
    bar_top=$((cy - bar)); sip_top=$((bar_top - panel)); frame=3

    "$CTL" stop >/dev/null 2>&1 || true
    "$CTL" start $start
    cp "$BUILD/tests/ShellDialogSample.exe" "$SALDOVIK_DEVICE/prefix/drive_c/Device/"
    launch_sample
    [ "$("$CTL" front)" = $'#32770\nПроба' ] || fail "front says «$("$CTL" front)»"

    # The dialog fills the screen above the soft-key bar; the bar shows both keys, the
    # title bar the ok.
    "$CTL" screenshot "$SHOTS/shell-$size-dialog.png"
    [ "$(od -An -tu1 -j16 -N8 "$SHOTS/shell-$size-dialog.png" | tr -s ' ' | sed 's/^ //')" = \
      "0 0 $((cx / 256)) $((cx % 256)) 0 0 $((cy / 256)) $((cy % 256))" ] || fail "the screenshot is not $size"
    expect_pixel 2 $((cy - 3)) 303c50 "soft-key bar"
    expect_pixel $((cx / 2)) "$bar_top" 708098 "soft-key bar's top edge"
    expect_pixel $((cx - frame - 4)) 10 1e5ac8 "the ok in the title bar"

    # Typed text (Cyrillic, and a character beyond the first plane) and the left soft key
    # "Применить": the dialog stays.
    "$CTL" type 'Привет, мир 😀'
    wait_for Text 'Привет, мир 😀'
    "$CTL" softkey left
    wait_for Commands "60000,"

    # The input panel: its button on the soft-key bar shows it, the list shrinks above it;
    # a tap on its first key types "й"; the button hides it and the list grows back.
    "$CTL" sip show || fail "sip show"
    [ "$("$CTL" sip)" = shown ] || fail "the input panel is not shown"
    wait_for SipChanges 1
    wait_for ListBottom $((sip_top - 3))
    "$CTL" screenshot "$SHOTS/shell-$size-panel.png"
    expect_pixel 0 "$sip_top" c8d0dc "the input panel"
    expect_pixel $((cx / 48 + 1)) $((sip_top + panel / 8)) ffffff "the input panel's first key"
    expect_pixel $((cx / 2 - sipw / 2 + 3)) $((bar_top + bar / 2)) 5a78a8 "the input panel button, pressed"
    "$CTL" tap $((cx / 24)) $((sip_top + panel / 8))
    wait_for Text 'Привет, мир 😀й'
    "$CTL" softkey left
    wait_for Commands "60000,60000,"
    "$CTL" sip hide || fail "sip hide"
    [ "$("$CTL" sip)" = hidden ] || fail "the input panel is still shown"
    wait_for SipChanges 2
    wait_for ListBottom "$(full_list_bottom)"
    expect_pixel $((cx / 2)) $((sip_top + panel / 2)) ffffff "the list where the input panel was"

    # The title-bar ok ends the dialog with IDOK; the right soft key "Отмена" with IDCANCEL.
    "$CTL" ok
    "$CTL" wait-front Today "$E2E_WAIT" || fail "the dialog did not end on ok"
    [ "$(rec Commands)" = "60000,60000,1," ] || fail "commands after ok: $(rec Commands)"
    if "$CTL" softkey right 2>/dev/null; then fail "the Today screen has no soft keys to tap"; fi
    launch_sample
    "$CTL" softkey right
    "$CTL" wait-front Today "$E2E_WAIT" || fail "the dialog did not end on Отмена"
    [ "$(rec Commands)" = "2," ] || fail "commands after Отмена: $(rec Commands)"

    # The file dialog covers the screen, its fields and buttons on it.
    "$CTL" launch 'C:\Device\ShellDialogSample.exe' /open
    "$CTL" wait-front Открыть "$E2E_WAIT" || fail "the file dialog did not come to the front"
    "$CTL" screenshot "$SHOTS/shell-$size-open.png"
    "$CTL" type 'C:\Device\ShellDialogSample.exe'
    "$CTL" button Открыть || fail "no button Открыть on the screen"
    wait_for Opened ShellDialogSample.exe

    "$CTL" stop
done

e2e_end "shell end-to-end"
