#!/usr/bin/env bash
# End-to-end check of the display-item dialog on the device, at 240 x 320 and at 480 x 640,
# headless on Xvfb, driven as a person would: the sample configuration installed, a
# balance SMS received, a display item held, «Свойства» chosen, its theme colour switched
# off, a colour composed with the colour dialog's sliders, the font dialog looked at and
# cancelled, a new display string typed and confirmed with the title-bar ok without
# leaving its row; «Отмена» after edits changes nothing; «Новый» adds an item that shows.
# What the Today item shows, the registry and the screen's pixels are checked.
# SALDOVIK_SHOTS=DIR keeps the screenshots; E2E_SIZES="480x640" runs one size.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/e2e-lib.sh"
e2e_begin display-item-e2e
SHOTS=${SALDOVIK_SHOTS:-$WORK}
ITEMS='HKCU\SOFTWARE\Zarnik\Saldovik\SMS0'

first_line_is() { [ "$("$CTL" shown | cut -f1 | head -n 1)" = "$1" ]; }
line_count_at_least() { [ "$("$CTL" shown | cut -f1 | wc -l)" -ge "$1" ]; }
no_red_at_top() {  # FILE: the screen taken into FILE has (almost) no red in its first rows
    "$CTL" screenshot "$1" >/dev/null 2>&1 && [ "$(red_pixels "$1" 0 20)" -lt 5 ]
}

for size in ${E2E_SIZES:-240x320 480x640}; do
    E2E_LABEL=$size
    if [ "${size%x*}" -gt 320 ]; then s=2; start=--hires; else s=1; start=; fi
    row() { echo $((s * (47 + 30 * $1))); }  # the value line of a dialog row
    x=$((s * 60))

    "$CTL" reset >/dev/null 2>&1 || true
    "$CTL" start $start
    install="$SALDOVIK_DEVICE/prefix/drive_c/Program Files/Zarnik/Saldovik"
    mkdir -p "$install"
    cp "$BUILD/todayitem/Saldovik.dll" "$ROOT/resources/icon.gif" "$ROOT/resources/money.wav" "$install/"
    { printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE "$ROOT/device/sample/config.reg"; } >"$WORK/config.reg"
    "$CTL" regimport "$WORK/config.reg"
    "$CTL" reload
    within "$E2E_WAIT" rules_registered || fail "the rule client was not registered"
    "$CTL" sms 000100 'Баланс: 237.50 руб.'
    within "$E2E_WAIT" first_line_is '237.50 руб.' || fail "the balance is not shown: «$("$CTL" shown | cut -f1 | head -n 1)»"
    # The item stores the value before it repaints: before the SMS the empty balance (0) is
    # below the critical value and red, so the picture is awaited, not taken at once.
    within "$E2E_WAIT" no_red_at_top "$SHOTS/item-$size-before.png" || fail "red text before any edit"

    # «Свойства» on the balance: theme colour off, red from the sliders, the font dialog
    # looked at, a new display string typed and the title-bar ok tapped at once.
    "$CTL" hold 50 9  # the sample items are placed for 240 x 320 at both sizes
    "$CTL" menu 3
    "$CTL" wait-front "Свойства элемента" 30 || fail "no «Свойства» dialog"
    "$CTL" screenshot "$SHOTS/dialog-$size.png"
    "$CTL" tap $x "$(row 1)"
    "$CTL" key up
    "$CTL" tap $x "$(row 2)"
    "$CTL" wait-front Цвет "$E2E_WAIT" || fail "no colour dialog"
    for key in tab tab end tab home tab home; do "$CTL" key $key; done
    "$CTL" screenshot "$SHOTS/colour-$size.png"
    "$CTL" button OK
    "$CTL" tap $x "$(row 3)"
    "$CTL" wait-front Шрифт "$E2E_WAIT" || fail "no font dialog"
    "$CTL" screenshot "$SHOTS/font-$size.png"
    "$CTL" button Отмена
    "$CTL" tap $x "$(row 0)"
    "$CTL" type 'Остаток %b'
    "$CTL" ok
    "$CTL" wait-front Today "$E2E_WAIT" || fail "the dialog did not end on ok"
    within "$E2E_WAIT" first_line_is 'Остаток 237.50' || true
    [ "$("$CTL" shown | cut -f1 | head -n 1)" = 'Остаток 237.50' ] || fail "the item shows «$("$CTL" shown | cut -f1 | head -n 1)»"
    [ "$(recorded "$ITEMS\\TI0" Capt)" = 'Остаток %b' ] || fail "TI0 Capt is «$(recorded "$ITEMS\\TI0" Capt)»"
    [ "$(recorded "$ITEMS\\TI0" Clr)" = 255 ] || fail "TI0 Clr is $(recorded "$ITEMS\\TI0" Clr), not red"
    [ "$(recorded "$ITEMS\\TI0" ThClr)" = 0 ] || fail "TI0 still takes the theme's colour"
    "$CTL" screenshot "$SHOTS/item-$size-edited.png"
    [ "$(red_pixels "$SHOTS/item-$size-edited.png" 0 20)" -gt 20 ] || fail "the new text is not red"

    # «Отмена» after edits in several rows, «Применить» before it: nothing changes.
    "$CTL" hold 50 9  # the sample items are placed for 240 x 320 at both sizes
    "$CTL" menu 3
    "$CTL" wait-front "Свойства элемента" 30 || fail "no «Свойства» dialog the second time"
    "$CTL" tap $x "$(row 0)"
    "$CTL" type 'ничего'
    "$CTL" tap $x "$(row 4)"
    "$CTL" type '12'
    "$CTL" tap $x "$(row 0)"
    "$CTL" softkey left
    "$CTL" wait-front "Свойства элемента" 30 >/dev/null  # and done with the soft key
    [ "$("$CTL" front | tail -n 1)" = "Свойства элемента" ] || fail "«Применить» closed the dialog"
    "$CTL" softkey right
    "$CTL" wait-front Today "$E2E_WAIT" || fail "the dialog did not end on «Отмена»"
    [ "$(recorded "$ITEMS\\TI0" Capt)" = 'Остаток %b' ] || fail "«Отмена» kept «$(recorded "$ITEMS\\TI0" Capt)»"
    [ "$(recorded "$ITEMS\\TI0" CrV)" = 1112014848 ] || fail "«Отмена» changed the critical value"
    [ "$("$CTL" shown | cut -f1 | head -n 1)" = 'Остаток 237.50' ] || fail "after «Отмена» the item shows «$("$CTL" shown | cut -f1 | head -n 1)»"

    # «Новый» on empty space: a third item that shows.
    "$CTL" hold 200 9
    "$CTL" menu 1
    "$CTL" wait-front "Свойства элемента" 30 || fail "no dialog for «Новый»"
    "$CTL" tap $x "$(row 0)"
    "$CTL" type 'Новый: %b'
    "$CTL" ok
    "$CTL" wait-front Today "$E2E_WAIT" || fail "the new item's dialog did not end on ok"
    within "$E2E_WAIT" line_count_at_least 3 || true
    [ "$("$CTL" shown | cut -f1 | sed -n 3p)" = 'Новый: 237.50' ] || fail "the new item shows «$("$CTL" shown | cut -f1 | sed -n 3p)»"
    [ "$(recorded "$ITEMS\\TI2" Capt)" = 'Новый: %b' ] || fail "no TI2 stored"
    "$CTL" screenshot "$SHOTS/item-$size-new.png"

    "$CTL" stop
done

e2e_end "display-item end-to-end"
