#!/usr/bin/env bash
# Teaching a bank's SMS on a device of its own, driven as a person drives it: an SMS from
# 7777 that no profile takes, «Новый из СМС…» on the Incoming page, the SMS chosen, its
# balance tapped, «ok»: the new profile reads the next SMS of that kind. An SMS of a new
# kind is not read (the item keeps the value before it) and the profile's dialog lists it;
# a tap there, the new balance tapped, «ok»: it is read, and so is the next one of its
# kind. Another kind is marked unread on the Today screen and taught from there: the
# icon's menu, «Научить…», the amount tapped, «ok»: the item shows it. Every kind taught
# stays read. An advert taught from there as holding no value leaves the item current. SALDOVIK_SHOTS=DIR keeps the screenshots.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/e2e-lib.sh"
e2e_begin learn-e2e
# The screen (240 x 320): the tabs above the soft-key bar, the first row of a list, the
# SMS text at the top of the teaching dialog (two lines of about 40 characters).
TABS=278 ROW0=45 TEXT1=36 TEXT2=46
# The teaching dialog's rows «Здесь нет значения» and «Что выходит» (their values).
NONE_ROW=240 RESULT_ROW=266
KEY='HKEY_CURRENT_USER\SOFTWARE\Zarnik\Saldovik'
CFG='C:\Program Files\Zarnik\Saldovik\Cfg.exe'

"$ROOT/device/demo" --keep --shot "$WORK/demo.png" >"$WORK/demo.out" 2>"$WORK/demo.err" ||
    { cat "$WORK/demo.err" >&2; echo "FAIL: the demo" >&2; exit 1; }

shot() { if [ -n "${SALDOVIK_SHOTS:-}" ]; then mkdir -p "$SALDOVIK_SHOTS"; "$CTL" screenshot "$SALDOVIK_SHOTS/$1.png" >/dev/null; fi; }
front_is() {
    "$CTL" wait-front "$1" "$E2E_WAIT" >/dev/null 2>&1 || fail "$2: «$1» is not in front ($("$CTL" front | tr '\n' ' '))"
}
shows() { "$CTL" shown "$1" | grep -qxF "$2"; }
# The Today item's first line: its text, a tab, its states.
item_is() { [ "$("$CTL" shown | sed -n 1p)" = "$1"$'\t'"$2" ]; }
item_now() { "$CTL" shown | sed -n 1p | tr '\t' ' '; }

# A bank nobody configured: its SMS stays in the inbox.
"$CTL" sms 7777 "Karta *1234: pokupka 1 250,00 RUB. Dostupno: 48 310,55 RUB" || fail "the first SMS was not accepted"
"$CTL" store | grep -q "^inbox: 1" || fail "the SMS is not in the inbox: $("$CTL" store | tr '\n' ' ')"

# «Настройки», «Входящие», a tap below the rows: «Новый», «Новый из СМС…».
within "$E2E_WAIT" item_painted || fail "the item paints nothing"
"$CTL" tap 6 6; "$CTL" menu 4
front_is SaldovikCfg "«Настройки»"
"$CTL" tap 90 $TABS
"$CTL" tap 100 200; "$CTL" menu 2
front_is "Выберите СМС" "«Новый из СМС…»"
shot learn-choose
"$CTL" tap 100 $ROW0
front_is "Из СМС" "the SMS chosen"
# A tap on the balance («48 310,55», second line) selects the whole amount.
"$CTL" tap 150 $TEXT2
shot learn-marked
"$CTL" ok
front_is SaldovikCfg "the teaching dialog's «ok»"
"$CTL" ok
front_is Today "the frame's «ok»"
wait_recorded "$KEY" Groups 2
n=$(recorded "$KEY\\SMS1" Numb | sed -n 1p)  # the profile's own, before its Tpl0's
[ "${n%\"}" = 7777 ] || fail "the new profile does not have the sender as its number (it has «$n»)"
[ "$(recorded "$KEY\\SMS1\\TI0" Capt)" = "%b" ] || fail "the new profile has no display item for the value"
[ "$(recorded "$KEY\\SMS1\\Ex0" Start)" = 45 ] || fail "the taught example is not kept with the profile"

# The next SMS of that kind, other amounts: its balance.
"$CTL" sms 7777 "Karta *1234: pokupka 730,00 RUB. Dostupno: 47 580,55 RUB" || fail "the second SMS was not accepted"
within "$E2E_WAIT" shows 1 47580.55 || fail "the second SMS's balance is not shown: $("$CTL" shown 1 | tr '\n' ' ')"

# A new kind: not read; the item keeps the balance before it (saved with the profile once
# the SMS before was read).
wait_recorded "$KEY\\SMS1\\Var0" WV 47580.55
"$CTL" sms 7777 "Dostupno sredstv: 52 200,65 RUB" || fail "the third SMS was not accepted"
within "$E2E_WAIT" item_is 47580.55 unread || fail "an SMS of a new kind is not shown as unread: «$(item_now)»"

# The profile's dialog counts it among the SMS it does not read, in a row of its own at
# the bottom (the list scrolled down with its bar); a tap there teaches from it.
"$CTL" tap 6 6; "$CTL" menu 4
front_is SaldovikCfg "«Настройки» again"
"$CTL" tap 90 $TABS
"$CTL" tap 100 75
front_is "Свойства группы" "the profile of 7777"
for _ in 1 2 3 4 5 6 7 8 9 10; do "$CTL" tap 228 258; done
shot learn-coverage
"$CTL" tap 100 248
front_is "Из СМС" "the row of the SMS not read"
"$CTL" tap 140 $TEXT1
shot learn-new-kind
"$CTL" ok
front_is "Свойства группы" "back in the profile"
"$CTL" ok
front_is SaldovikCfg "back in the frame"
"$CTL" ok
front_is Today "the frame's «ok»"
within "$E2E_WAIT" shows 1 52200.65 || fail "the taught SMS is not read: $("$CTL" shown 1 | tr '\n' ' ')"
"$CTL" sms 7777 "Dostupno sredstv: 9 999,00 RUB" || fail "the fourth SMS was not accepted"
within "$E2E_WAIT" shows 1 9999.00 || fail "the next SMS of the new kind is not read: $("$CTL" shown 1 | tr '\n' ' ')"

# Another kind, marked unread on the Today screen and taught from there: the icon's menu
# («Отключить», «Очистить журнал», «Запрос», «Настройки», «Научить…») opens «Из СМС» on
# the profile's newest SMS.
wait_recorded "$KEY\\SMS1\\Var0" WV 9999.00
"$CTL" sms 7777 "Ostatok: 12 345,00 RUB" || fail "the fifth SMS was not accepted"
within "$E2E_WAIT" item_is 9999.00 unread || fail "an SMS of another new kind is not shown as unread: «$(item_now)»"
shot learn-unread
"$CTL" tap 6 6; "$CTL" menu 5
front_is "Из СМС" "«Научить…» in the item's menu"
"$CTL" tap 80 $TEXT1
"$CTL" ok
front_is "Свойства группы" "back in the profile"
"$CTL" ok
front_is SaldovikCfg "back in the frame"
"$CTL" ok
front_is Today "the frame's «ok»"
within "$E2E_WAIT" item_is 12345.00 current || fail "the SMS taught from the Today screen is not shown read: «$(item_now)»"
# Every kind taught is still read: the first kind again.
"$CTL" sms 7777 "Karta *1234: pokupka 99,00 RUB. Dostupno: 9 900,00 RUB" || fail "the sixth SMS was not accepted"
within "$E2E_WAIT" shows 1 9900.00 || fail "the first kind is no longer read: $("$CTL" shown 1 | tr '\n' ' ')"

# An advert no template reads: unread. Taught from the Today screen as holding no value
# («Здесь нет значения»: «Да»), it is unread no more, and the values before it stay.
wait_recorded "$KEY\\SMS1\\Var0" WV 9900.00
"$CTL" sms 7777 "Kredit nalichnymi bez spravok, zvonite!" || fail "the advert was not accepted"
within "$E2E_WAIT" item_is 9900.00 unread || fail "the advert is not shown as unread: «$(item_now)»"
"$CTL" tap 6 6; "$CTL" menu 5
front_is "Из СМС" "«Научить…» for the advert"
# «Здесь нет значения»: its drop-down, «Да»; a tap on the read-only result row takes it.
"$CTL" tap 60 $NONE_ROW; "$CTL" key down; front_is "Из СМС" "the choice made"; "$CTL" tap 60 $RESULT_ROW
front_is "Из СМС" "the choice taken"
shot learn-advert
"$CTL" ok
front_is "Свойства группы" "back in the profile after the advert"
"$CTL" ok
front_is SaldovikCfg "back in the frame after the advert"
"$CTL" ok
front_is Today "the frame's «ok» after the advert"
wait_recorded "$KEY\\SMS1\\Ex3" Start 4294967295  # -1: the advert kept as holding no value
within "$E2E_WAIT" item_is 9900.00 current || fail "the advert taught as holding no value is still unread: «$(item_now)»"
shot learn-advert-current

e2e_end "teaching from an SMS on the device"
