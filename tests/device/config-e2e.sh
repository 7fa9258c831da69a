#!/usr/bin/env bash
# The configuration program on a device of its own, driven as a person drives it: started
# from the item's «Настройки», a profile with number, keyword and one template typed in,
# a request added, the plug-in switched off and on again; then an SMS for the new profile
# is filed and shown, and the new request is sent from the item's menu; last, a display
# item added on the Today screen while the program is open survives its «ok».
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/e2e-lib.sh"
e2e_begin config-e2e
# The screen (240 x 320): rows of a properties dialog's list 30 pixels apart from y 45,
# the tabs above the soft-key bar.
ROW0=45 ROW1=75 ROW2=105 TABS=278

"$ROOT/device/demo" --keep --shot "$WORK/demo.png" >"$WORK/demo.out" 2>"$WORK/demo.err" ||
    { cat "$WORK/demo.err" >&2; echo "FAIL: the demo" >&2; exit 1; }
[ -f "$SALDOVIK_DEVICE/prefix/drive_c/Program Files/Zarnik/Saldovik/Cfg.exe" ] || fail "Cfg.exe is not installed"

shot=0
front_is() {
    "$CTL" wait-front "$1" "$E2E_WAIT" >/dev/null 2>&1 || fail "$2: «$1» is not in front ($("$CTL" front | tr '\n' ' '))"
    # CONFIG_E2E_SHOTS=DIR keeps a screenshot of every step.
    if [ -n "${CONFIG_E2E_SHOTS:-}" ]; then
        shot=$((shot + 1)); "$CTL" screenshot "$CONFIG_E2E_SHOTS/$shot.png" >/dev/null 2>&1 || true
    fi
}
# The icon's gold at its top-left corner (the Today screen is blue there).
item_on_screen() { local p; p=$("$CTL" pixel 6 6); [ $((16#${p:0:2})) -gt 200 ] && [ $((16#${p:4:2})) -lt 150 ]; }
item_gone() { ! item_on_screen; }
# The frame in front and done with the input sent so far (the drop-down's choice taken).
frame_idle() { "$CTL" wait-front SaldovikCfg "$E2E_WAIT" >/dev/null; }

# «Настройки» from the icon's menu (after «Отключить плагин», «Очистить лог», «Послать запрос»).
"$CTL" tap 6 6; "$CTL" menu 4
front_is SaldovikCfg "«Настройки»"

# A new profile: a tap below the rows offers «Новый».
"$CTL" tap 100 150; "$CTL" menu 1
front_is "Свойства группы" "the new profile"
"$CTL" tap 100 $ROW0; "$CTL" type "Банк"
"$CTL" tap 100 $ROW1; "$CTL" type "900"
"$CTL" tap 100 $ROW2; "$CTL" type "Карта"
for _ in 1 2 3 4 5 6 7 8; do "$CTL" tap 228 258; done   # the scroll bar, down to the action row
"$CTL" tap 100 246                                      # «Добавить новый разбор»
front_is "Свойства разбора" "the new template"
"$CTL" tap 100 $ROW0; "$CTL" type "Карта"
"$CTL" tap 100 $ROW1; "$CTL" type "Карта"
"$CTL" tap 100 $ROW2; "$CTL" type "Остаток %bm р."
"$CTL" ok
front_is "Свойства группы" "back in the profile"
"$CTL" ok
front_is SaldovikCfg "back in the frame"

# A new request on «Запросы».
"$CTL" tap 148 $TABS
"$CTL" tap 100 150; "$CTL" menu 1
front_is "Свойства запроса" "the new request"
"$CTL" tap 100 $ROW0; "$CTL" type "Остаток"
"$CTL" tap 100 $ROW1; "$CTL" type "900"
"$CTL" tap 100 $ROW2; "$CTL" type "ОСТ"
"$CTL" ok
front_is SaldovikCfg "back in the frame"

# The handheld's way back to the Today screen with the program open; a start from there
# brings the running program (still holding the new request) back to the front.
"$CTL" home
front_is Today "«home»"
"$CTL" launch 'C:\Program Files\Zarnik\Saldovik\Cfg.exe'
front_is SaldovikCfg "the program started again after «home»"

# «Система»: the plug-in off, «Применить»: the item leaves the Today screen.
"$CTL" tap 30 $TABS
# The drop-down: «Нет»; a tap on the tab closes it and takes the choice.
"$CTL" tap 100 50; "$CTL" key up; frame_idle; "$CTL" tap 30 $TABS; frame_idle
"$CTL" softkey left
wait_recorded 'HKEY_CURRENT_USER\SOFTWARE\Zarnik\Saldovik' Groups 2
n=$(recorded 'HKEY_CURRENT_USER\SOFTWARE\Zarnik\Saldovik\SMS1' Numb | sed -n 1p)  # the profile's own, before its Tpl0's
n=${n%\"}
[ "$n" = 900 ] || fail "the new profile is not stored as SMS1 (its number: «$n»)"
[ "$(recorded 'HKEY_CURRENT_USER\SOFTWARE\Zarnik\Saldovik\Req1' Text)" = ОСТ ] || fail "the new request is not stored as Req1"
"$CTL" ok
front_is Today "«ok»"
within "$E2E_WAIT" item_gone ||
    fail "the item is still on the Today screen after «Нет»"

# Started again (the item is gone, so from the program itself): «Да» brings the item back.
"$CTL" launch 'C:\Program Files\Zarnik\Saldovik\Cfg.exe'
front_is SaldovikCfg "the second start"
"$CTL" tap 100 50; "$CTL" key down; frame_idle; "$CTL" tap 30 $TABS; frame_idle
"$CTL" ok
within "$E2E_WAIT" item_on_screen || fail "the item did not come back after «Да»"

# An SMS for the new profile is filed into its folder and shown, its value taken.
"$CTL" sms 900 "Карта: Остаток 1 500,00 р." || fail "the SMS was not filed"
"$CTL" store | has "^Банк: 1" || fail "the SMS is not in the folder «Банк»: $("$CTL" store | tr '\n' ' ')"
within "$E2E_WAIT" bash -c "'$CTL' shown 1 | grep -qF 'Остаток 1 500,00 р.'" || fail "the item does not show the SMS"
wait_recorded 'HKEY_CURRENT_USER\SOFTWARE\Zarnik\Saldovik\SMS1\Var0' WV 1500.00

# The new request from the icon's menu: «Послать запрос» → the second request.
"$CTL" tap 6 6; "$CTL" menu 3; "$CTL" menu 2
within "$E2E_WAIT" bash -c "'$CTL' sent | grep -qF $'to=900\tsmsc=\ttext=ОСТ'" || fail "the request was not sent to 900"

# The program open after an Apply, the user goes to the Today screen and adds a display
# item to the profile shown there with «Новый» (a hold on empty space); back in the
# program (the item's «Настройки»), «ok» keeps the new item and the stored values.
PRF='HKEY_CURRENT_USER\SOFTWARE\Zarnik\Saldovik\SMS'
items() { local k=0; while [ -n "$(recorded "$PRF$1\\TI$k" Capt)" ]; do k=$((k + 1)); done; echo $k; }
"$CTL" tap 6 6; "$CTL" menu 4
front_is SaldovikCfg "«Настройки» with the program closed"
"$CTL" softkey left                                   # «Применить»
front_is SaldovikCfg "after «Применить»"
# The Today screen to the front, as the Start menu's «Сегодня» does.
"$CTL" launch 'C:\Device\TodayScreen.exe'
front_is Today "the Today screen over the open program"
before0=$(items 0) before1=$(items 1)
# The item's painted lines: bands of ink right of the icon.
lines() {
    "$CTL" screenshot "$WORK/lines.png" >/dev/null 2>&1 || { echo 0; return; }
    python3 "$ROOT/tests/device/png_tool.py" bands "$WORK/lines.png" 24 230 0 80 | wc -l
}
lines_before=$(lines)
"$CTL" hold 200 9; "$CTL" menu 1
front_is "Свойства элемента" "«Новый» on the Today screen"
"$CTL" tap 100 $ROW0; "$CTL" type 'Новый: %b'
"$CTL" ok
front_is Today "the new display item's ok"
# Stored in the profile the item shows, whichever that is.
added() {
    [ "$(recorded "${PRF}0\\TI$before0" Capt)" = 'Новый: %b' ] && { p=0; k=$before0; return 0; }
    [ "$(recorded "${PRF}1\\TI$before1" Capt)" = 'Новый: %b' ] && { p=1; k=$before1; return 0; }
    return 1
}
p=-1 k=-1
within "$E2E_WAIT" added || fail "the new display item was not stored (SMS0: $(items 0) items, SMS1: $(items 1))"
value=$(recorded "$PRF$p\\Var0" WV)
# What the item's window paints (its published text), and ink where it paints it.
paints_new() { "$CTL" shown | cut -f1 | has -F 'Новый: '; }
within "$E2E_WAIT" paints_new || fail "the new display item is not painted (the item paints: $("$CTL" shown | tr '\n' '|'))"
lines_with_new=$(lines)
[ "$lines_with_new" -ge 1 ] || fail "no line of ink right of the icon ($lines_before before «Новый»)"
"$CTL" tap 6 6; "$CTL" menu 4
front_is SaldovikCfg "«Настройки» with the program open"
"$CTL" ok
front_is Today "the program's «ok»"
[ "$(recorded "$PRF$p\\TI$k" Capt)" = 'Новый: %b' ] || fail "the program's «ok» removed the new display item"
[ -n "$value" ] && [ "$(recorded "$PRF$p\\Var0" WV)" = "$value" ] ||
    fail "the program's «ok» changed the stored value b («$value» → «$(recorded "$PRF$p\\Var0" WV)»)"
within "$E2E_WAIT" bash -c "'$CTL' shown $p | grep -qF 'Новый: $value'" ||
    fail "the item's lines after «ok»: $("$CTL" shown $p | tr '\n' '|')"
lines_kept() { [ "$(lines)" -eq "$lines_with_new" ]; }
within "$E2E_WAIT" lines_kept || fail "after «ok» the item paints $(lines) lines, $lines_with_new before"

e2e_end "configuration program on the device"
