#!/usr/bin/env bash
# End-to-end check of what the Today item says about its values, at 240 x 320 and at
# 480 x 640, headless, driven as a person would: the sample configuration with a second
# request to a number the network never answers and «Нет ответа через» 1 minute; the
# balance item given «%b руб. %^b», the critical value 230 and its alert in its dialog;
# 237.50, then 225.15 shows «-12.35» in red and alerts once, 212.80 does not alert again;
# the unanswered request shows «no-answer» and its menu line sends it again; an SMS that
# is not read is marked «unread»; a late SMS is filed but not shown.
# SALDOVIK_SHOTS=DIR keeps the screenshots; E2E_SIZES="480x640" runs one size.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/e2e-lib.sh"
e2e_begin today-states-e2e
SHOTS=${SALDOVIK_SHOTS:-$WORK}
ITEM='HKCU\SOFTWARE\Zarnik\Saldovik\SMS0\TI0'

# The item's first line: its text, or its states.
text() { "$CTL" shown | sed -n 1p | cut -f1; }
states() { "$CTL" shown | sed -n 1p | cut -f2; }
sounds() { "$CTL" sounds | sed -n 's/^Count //p' | xargs printf '%d\n'; }
text_is() { [ "$(text)" = "$1" ]; }
# A read can come back empty while the item repaints: the first text that is not.
painted_text() { local now i; for i in 1 2 3 4 5; do now=$(text); [ -n "$now" ] && break; sleep 0.2; done; echo "$now"; }
states_are() { [ "$(states)" = "$1" ]; }
sounds_are() { [ "$(sounds)" -eq "$1" ]; }
# Lines of the profile's log file (the sample's C:\\balance_log.txt).
log_lines() { { cat "$SALDOVIK_DEVICE/prefix/drive_c/balance_log.txt" 2>/dev/null || true; } | wc -l; }
log_lines_are() { [ "$(log_lines)" -eq "$1" ]; }
sent_to() { [ "$("$CTL" sent | grep -c "to=$1")" -eq "$2" ]; }
until_shown() {  # TEXT
    within "$E2E_WAIT" text_is "$1" || fail "the item shows «$(text)», not «$1»"
}
# The icon's menu: the item must have painted before its icon answers a tap.
icon_menu() {
    within "$E2E_WAIT" item_painted || fail "the item paints nothing"
    "$CTL" tap $icon $icon; "$CTL" menu "$@"
}
# Reddish pixels in the top rows of a screenshot.
red_top() {  # FILE ROWS
    python3 - "$ROOT/tests/device" "$1" "$2" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
from png_tool import read_png
rows = read_png(sys.argv[2])[:int(sys.argv[3])]
print(sum(1 for row in rows for (r, g, b) in row if r > 200 and g < 60 and b < 60))
PY
}

for size in ${E2E_SIZES:-240x320 480x640}; do
    E2E_LABEL=$size
    if [ "${size%x*}" -gt 320 ]; then s=2; start=--hires; else s=1; start=; fi
    row() { echo $((s * (47 + 30 * $1))); }  # the value line of a dialog row
    x=$((s * 60)) icon=$((s * 6))

    "$CTL" reset >/dev/null 2>&1 || true
    "$CTL" start $start
    install="$SALDOVIK_DEVICE/prefix/drive_c/Program Files/Zarnik/Saldovik"
    mkdir -p "$install"
    cp "$BUILD/todayitem/Saldovik.dll" "$ROOT/resources/icon.gif" "$ROOT/resources/money.wav" "$install/"
    { cat "$ROOT/device/sample/config.reg"; printf '\n%s\n' \
        '[HKEY_CURRENT_USER\SOFTWARE\Zarnik\Saldovik]' '"NoAnsw"=dword:00000001' \
        '[HKEY_CURRENT_USER\SOFTWARE\Zarnik\Saldovik\Req1]' '"Capt"="Остаток"' '"Numb"="000199"' '"Text"="*101#"'
    } | { printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE; } >"$WORK/config.reg"
    "$CTL" regimport "$WORK/config.reg"
    "$CTL" reload
    within "$E2E_WAIT" rules_registered || fail "the rule client was not registered"

    # The balance request from the icon's menu: 237.50, no change yet.
    icon_menu 3; "$CTL" menu 1
    until_shown '237.50 руб.'
    [ "$(states)" = current ] || fail "237.50 is «$(states)», not current"

    # The item's dialog: the change after the balance, critical below 230, the alert on.
    "$CTL" hold 60 9; "$CTL" menu 3  # the sample's items sit where they are at both sizes
    "$CTL" tap $x "$(row 0)"; "$CTL" type '%b руб. %^b'
    "$CTL" tap $x "$(row 4)"; "$CTL" type '230'
    "$CTL" tap $x "$(row 6)"; "$CTL" key down
    "$CTL" ok
    wait_recorded "$ITEM" Alert 1
    [ "$(recorded "$ITEM" CrV)" = $((16#43660000)) ] || fail "the critical value is not 230"
    before=$(sounds)

    icon_menu 3; "$CTL" menu 1
    until_shown '225.15 руб. -12.35'
    [ "$(states)" = critical ] || fail "225.15 is «$(states)», not critical"
    within "$E2E_WAIT" sounds_are $((before + 2)) ||
        fail "225.15: $(( $(sounds) - before )) sounds, not the SMS's and the alert"
    "$CTL" screenshot "$SHOTS/states-$size-critical.png" >/dev/null
    [ "$(red_top "$SHOTS/states-$size-critical.png" $((s * 20)))" -gt 20 ] || fail "225.15 is not drawn red"

    before=$(sounds)
    icon_menu 3; "$CTL" menu 1
    until_shown '212.80 руб. -12.35'
    # The rule client sounds before it signals the item, and the item judges the crossing
    # before it paints: with 212.80 shown, every sound of this SMS has been counted.
    sounds_are $((before + 1)) || fail "212.80: $(( $(sounds) - before )) sounds, not only the SMS's"

    # A request that is never answered: «no-answer» after a minute, and its menu line.
    icon_menu 3; "$CTL" menu 2
    within "$E2E_WAIT" sent_to 000199 1 ||
        fail "the request «Остаток» was not sent (the network has: $("$CTL" sent | cut -f2,4 | tr '\n' ' '))"
    sent_at=${EPOCHREALTIME/./}
    [ "$(states)" = critical ] || fail "no-answer at once: «$(states)»"
    within $((60 + E2E_WAIT)) states_are critical,no-answer || fail "after the minute: «$(states)»"
    # The item counts whole seconds from a moment after the network had the request.
    waited=$(( (${EPOCHREALTIME/./} - sent_at) / 1000 ))
    [ $waited -ge 59000 ] || fail "no-answer $waited ms after the request was sent, before the minute"
    "$CTL" screenshot "$SHOTS/states-$size-no-answer.png" >/dev/null
    icon_menu 5
    within "$E2E_WAIT" sent_to 000199 2 || fail "«Нет ответа … — повторить» did not send it again"
    within "$E2E_WAIT" states_are critical || fail "the repeated request still shows «$(states)»"

    # An SMS that is not read, then a late one: neither becomes the shown values.
    "$CTL" sms 000100 'Баланс недоступен, попробуйте позже'
    within "$E2E_WAIT" states_are critical,unread || fail "an SMS not read: «$(states)»"
    [ "$(text)" = '212.80 руб. -12.35' ] || fail "an SMS not read replaced the values: «$(text)»"
    logged=$(log_lines)
    "$CTL" sms --sent-ago 30 000100 'Баланс: 999.00 руб.'
    "$CTL" store | has -F 'Баланс: 999.00 руб.' || fail "the late SMS is not in the history"
    # The item logs every SMS it takes: once the late one is logged, the item has read it.
    within "$E2E_WAIT" log_lines_are $((logged + 1)) || fail "the item did not take the late SMS"
    [ "$(painted_text)" = '212.80 руб. -12.35' ] || fail "a late SMS replaced the values: «$(text)»"
    "$CTL" stop >/dev/null
done
e2e_end today-states-e2e
