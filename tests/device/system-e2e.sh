#!/usr/bin/env bash
# The whole system on a device of its own, headless, through the control tool: the demo
# (a balance request answered and shown), the badge while a request is sent, an injected
# balance SMS with the profile's log, an SMS of no profile left in the inbox, and the
# history stepped through with left/right and back to the newest after the time-out.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/e2e-lib.sh"
e2e_begin system-e2e
shows() { "$CTL" shown 2>/dev/null | has -F "$1"; }
expect_shown() {  # TEXT SECONDS WHAT
    within "$2" shows "$1" || fail "$3: the item shows «$("$CTL" shown 2>/dev/null | head -n 1)», not «$1»"
}

# 1. The demo: the balance request goes out and its answer is shown.
"$ROOT/device/demo" --keep --shot "$WORK/demo.png" >"$WORK/demo.out" 2>"$WORK/demo.err" ||
    { cat "$WORK/demo.err" >&2; echo "FAIL: the demo" >&2; exit 1; }
grep -qF "237.50 руб." "$WORK/demo.out" || fail "the demo printed «$(head -n 1 "$WORK/demo.out")»"
[ "$(head -c 8 "$WORK/demo.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "no PNG screenshot"
"$CTL" sent | has -F $'to=000100\tsmsc=\ttext=*100#' || fail "the request was not sent to 000100"
# Both lines whole: right of the icon, the balance (15 px: digits and the descender of «р»)
# and below it the time (11 px), each an unbroken band of ink rows of its full height. The
# item paints at its next refresh: the screen is looked at until it shows them.
rows() { echo $(( ${1#*-} - ${1%-*} + 1 )); }
two_lines_whole() {
    "$CTL" screenshot "$WORK/lines.png" >/dev/null 2>&1 || return 1
    bands=$(python3 "$ROOT/tests/device/png_tool.py" bands "$WORK/lines.png" 24 230 0 60 | tr '\n' ' ')
    local balance time extra
    read -r balance time extra <<<"$bands" || true
    [ -n "$time" ] && [ -z "$extra" ] && [ "$(rows "$balance")" -ge 12 ] && [ "$(rows "$time")" -ge 7 ]
}
bands=""
within "$E2E_WAIT" two_lines_whole || fail "the item's two lines are not shown whole (ink rows: $bands)"

# 2. A second request: the badge shows while it is sent, and the new balance arrives.
"$CTL" tap 6 6
"$CTL" menu 3
"$CTL" menu 1
# The badge shows "sending" for a second, then "sent" for two: on a loaded machine the
# look may come after the first frame.
badge_shown() { case "$("$CTL" pixel 12 11)" in 2878ff|2878FF|00a000|00A000) return 0 ;; esac; return 1; }
within 5 badge_shown || fail "no send badge over the icon (pixel 12,11 is $("$CTL" pixel 12 11))"
expect_shown "225.15 руб." 30 "the answer to the second request"
# The profile's log (in the device's code page) has a line once the item has taken the SMS.
log=$SALDOVIK_DEVICE/prefix/drive_c/balance_log.txt
logged() { iconv -f CP1251 -t UTF-8 "$log" 2>/dev/null | has -F "$1"; }
within "$E2E_WAIT" logged "225.15 руб." || fail "the item did not log the answer"

# 3. A balance SMS from the network changes the value and is logged.
"$CTL" sms 000100 "Баланс: 42.00 руб." || fail "the SMS was not filed"
expect_shown "42.00 руб." 30 "the injected balance"
within "$E2E_WAIT" logged "42.00 руб." || fail "the profile log has no line for it"
lines=$(iconv -f CP1251 -t UTF-8 "$log" | grep -c " руб\.$" || true)
[ "$lines" = 3 ] || fail "the profile log holds $lines lines, not one per balance SMS"

"$CTL" sounds | has -i "^Last .*money.wav" || fail "no arrival sound was played: $("$CTL" sounds | tr '\n' ' ')"
"$CTL" vibrator | has "^Led1Switches 0x[1-9]" || fail "the vibrator never ran: $("$CTL" vibrator | tr '\n' ' ')"

# 4. An SMS of no profile stays in the inbox; the item still shows the balance.
"$CTL" sms 555 "Привет, это не баланс" || fail "the SMS was not filed"
"$CTL" store inbox | has -F "Привет, это не баланс" || fail "the SMS of no profile is not in the inbox"
"$CTL" store Баланс | has "^Баланс: 3$" || fail "the profile folder: $("$CTL" store Баланс | head -n 1)"
shows "42.00 руб." || fail "an SMS of no profile changed the item"

# 5. History: right steps to older SMS, left back; the time-out returns to the newest.
"$CTL" key down
"$CTL" key right
expect_shown "225.15 руб." 5 "one step back in the history"
"$CTL" key right
expect_shown "237.50 руб." 5 "two steps back"
"$CTL" key left
expect_shown "225.15 руб." 5 "one step forward"
expect_shown "42.00 руб." 20 "the return to the newest after the time-out"

# 6. The messaging service ends unexpectedly: the device starts it again and the next SMS
#    is filed and shown.
kill -9 "$(cat "$SALDOVIK_DEVICE/run/MessagingService.pid")"
"$CTL" sms 000100 "Баланс: 17.00 руб." || fail "an SMS after the messaging service ended was not filed"
expect_shown "17.00 руб." 30 "the balance after the service's restart"
status=$("$CTL" status)
grep -q "^MessagingService: running (pid [0-9]*, restarted 1 times)" <<<"$status" ||
    fail "status: $(tr '\n' ' ' <<<"$status")"

# 7. A configuration applied to the running item survives the item's own save at close.
#    The time of the SMS turns red with it: the item has taken it once that shows.
printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Zarnik\\Saldovik]\r\n"HistTOut"=dword:0000002a\r\n\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Zarnik\\Saldovik\\SMS0\\TI1]\r\n"ThClr"=dword:00000000\r\n"Clr"=dword:000000ff\r\n' \
    >"$WORK/apply.reg"
"$CTL" apply "$WORK/apply.reg" || fail "apply"
time_is_red() { "$CTL" screenshot "$WORK/applied.png" >/dev/null 2>&1 && [ "$(red_pixels "$WORK/applied.png" 18 32)" -gt 10 ]; }
within "$E2E_WAIT" time_is_red || fail "the item did not take the applied configuration (the time of the SMS is not red)"
"$CTL" stop >/dev/null 2>&1
"$CTL" regexport "$WORK/after.reg" 'HKCU\SOFTWARE\Zarnik\Saldovik' >/dev/null 2>&1
iconv -f UTF-16LE -t UTF-8 "$WORK/after.reg" 2>/dev/null | has '"HistTOut"=dword:0000002a' ||
    fail "the applied setting was written over when the item closed"

e2e_end "system end to end"
