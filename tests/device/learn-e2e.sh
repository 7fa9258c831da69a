#!/usr/bin/env bash
# Teaching a bank's SMS on a device of its own, driven as a person drives it: an SMS from
# 7777 that no profile takes, «Новый из СМС…» on the Incoming page, the SMS chosen, its
# balance tapped, «ok»: the SMS goes into the new profile's folder and the item shows its
# name, value and currency at once; the profile reads the next SMS of that kind. An SMS
# of a new kind is not read (the item keeps the value before it) and the profile's dialog
# lists it; a tap there, the new balance tapped, «ok»: it is read, and so is the next one
# of its kind. Another kind is marked unread on the Today screen and taught from there:
# the icon's menu, «Научить…», the amount selected by dragging the stylus across it, one
# «ok»: back on the Today screen, the item shows it (asked for while a profile's dialog
# is open, it says what to close first). A second bank, which names itself in its SMS, is taught beside the first
# and told apart by its name. Its 294-character SMS is shown whole, with the engine's end
# marked in red; a tap on the balance past it teaches nothing and «Отмена» goes back to
# the Today screen. An advert taught from there as holding no value leaves the item
# current. Every kind taught stays read. SALDOVIK_SHOTS=DIR keeps the
# screenshots; LEARN_HIRES=1 runs it all on the 480 x 640 device.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/e2e-lib.sh"
e2e_begin learn-e2e
# Places on the 240 x 320 screen, doubled on the 480 x 640 one.
S=1 HIRES=()
if [ "${LEARN_HIRES:-0}" = 1 ]; then S=2 HIRES=(--hires); fi
tap() { "$CTL" tap $(($1 * S)) $(($2 * S)); }
# The tabs above the soft-key bar, the first row of a list, the SMS text at the top of the
# teaching dialog (two lines of about 40 characters).
TABS=278 ROW0=45 TEXT1=36 TEXT2=46
# The teaching dialog's rows «Здесь нет значения» and «Что выходит» (their values).
NONE_ROW=229 RESULT_ROW=262
KEY='HKEY_CURRENT_USER\SOFTWARE\Zarnik\Saldovik'
CFG='C:\Program Files\Zarnik\Saldovik\Cfg.exe'

"$ROOT/device/demo" --keep "${HIRES[@]}" --shot "$WORK/demo.png" >"$WORK/demo.out" 2>"$WORK/demo.err" ||
    { cat "$WORK/demo.err" >&2; echo "FAIL: the demo" >&2; exit 1; }

shot() { if [ -n "${SALDOVIK_SHOTS:-}" ]; then mkdir -p "$SALDOVIK_SHOTS"; "$CTL" screenshot "$SALDOVIK_SHOTS/$1.png" >/dev/null; fi; }
front_is() {
    "$CTL" wait-front "$1" "$E2E_WAIT" >/dev/null 2>&1 || fail "$2: «$1» is not in front ($("$CTL" front | tr '\n' ' '))"
}
shows() { "$CTL" shown "$1" | has -xF "$2"; }
# The Today item's first line: its text, a tab, its states.
item_is() { [ "$("$CTL" shown | sed -n 1p)" = "$1"$'\t'"$2" ]; }
item_now() { "$CTL" shown | sed -n 1p | tr '\t' ' '; }

# A bank nobody configured: its SMS stays in the inbox.
"$CTL" sms 7777 "Karta *1234: pokupka 1 250,00 RUB. Dostupno: 48 310,55 RUB" || fail "the first SMS was not accepted"
"$CTL" store | has "^inbox: 1" || fail "the SMS is not in the inbox: $("$CTL" store | tr '\n' ' ')"

# «Настройки», «Входящие», a tap below the rows: «Новый», «Новый из СМС…».
within "$E2E_WAIT" item_painted || fail "the item paints nothing"
tap 6 6; "$CTL" menu 4
front_is SaldovikCfg "«Настройки»"
tap 90 $TABS
tap 100 200; "$CTL" menu 2
front_is "Выберите СМС" "«Новый из СМС…»"
shot learn-choose
tap 100 $ROW0
front_is "Из СМС" "the SMS chosen"
# A tap on the balance («48 310,55», second line) selects the whole amount.
tap 150 $TEXT2
shot learn-marked
"$CTL" ok
front_is SaldovikCfg "the teaching dialog's «ok»"
"$CTL" ok
front_is Today "the frame's «ok»"
wait_recorded "$KEY" Groups 2
n=$(recorded "$KEY\\SMS1" Numb | sed -n 1p)  # the profile's own, before its Tpl0's
[ "${n%\"}" = 7777 ] || fail "the new profile does not have the sender as its number (it has «$n»)"
[ "$(recorded "$KEY\\SMS1\\TI0" Capt)" = "%C %b RUB" ] || fail "the new profile's display item is not its name, value and currency"
# The SMS taught is filed into the new profile's folder, and its value shown at once.
within "$E2E_WAIT" item_is "7777 48310.55 RUB" current || fail "the taught SMS is not shown at once: «$(item_now)»"
"$CTL" store | has "^inbox: 0" || fail "the taught SMS stayed in the inbox: $("$CTL" store | tr '\n' ' ')"
shot learn-shown
[ "$(recorded "$KEY\\SMS1\\Ex0" Start)" = 45 ] || fail "the taught example is not kept with the profile"

# The next SMS of that kind, other amounts: its balance.
"$CTL" sms 7777 "Karta *1234: pokupka 730,00 RUB. Dostupno: 47 580,55 RUB" || fail "the second SMS was not accepted"
within "$E2E_WAIT" shows 1 "7777 47580.55 RUB" || fail "the second SMS's balance is not shown: $("$CTL" shown 1 | tr '\n' ' ')"

# A new kind: not read; the item keeps the balance before it (saved with the profile once
# the SMS before was read).
wait_recorded "$KEY\\SMS1\\Var0" WV 47580.55
"$CTL" sms 7777 "Dostupno sredstv: 52 200,65 RUB" || fail "the third SMS was not accepted"
within "$E2E_WAIT" item_is "7777 47580.55 RUB" unread || fail "an SMS of a new kind is not shown as unread: «$(item_now)»"

# The profile's dialog counts it among the SMS it does not read, in a row of its own at
# the bottom (the list scrolled down with its bar); a tap there teaches from it.
tap 6 6; "$CTL" menu 4
front_is SaldovikCfg "«Настройки» again"
tap 90 $TABS
tap 100 75
front_is "Свойства группы" "the profile of 7777"
for _ in 1 2 3 4 5 6 7 8 9 10; do tap 228 258; done
shot learn-coverage
tap 100 248
front_is "Из СМС" "the row of the SMS not read"
tap 140 $TEXT1
shot learn-new-kind
"$CTL" ok
front_is "Свойства группы" "back in the profile"
"$CTL" ok
front_is SaldovikCfg "back in the frame"
"$CTL" ok
front_is Today "the frame's «ok»"
within "$E2E_WAIT" shows 1 "7777 52200.65 RUB" || fail "the taught SMS is not read: $("$CTL" shown 1 | tr '\n' ' ')"
"$CTL" sms 7777 "Dostupno sredstv: 9 999,00 RUB" || fail "the fourth SMS was not accepted"
within "$E2E_WAIT" shows 1 "7777 9999.00 RUB" || fail "the next SMS of the new kind is not read: $("$CTL" shown 1 | tr '\n' ' ')"

# Another kind, marked unread on the Today screen and taught from there: the icon's menu
# («Отключить», «Очистить журнал», «Запрос», «Настройки», «Научить…») opens «Из СМС» on
# the profile's newest SMS.
wait_recorded "$KEY\\SMS1\\Var0" WV 9999.00
"$CTL" sms 7777 "Ostatok: 12 345,00 RUB" || fail "the fifth SMS was not accepted"
within "$E2E_WAIT" item_is "7777 9999.00 RUB" unread || fail "an SMS of another new kind is not shown as unread: «$(item_now)»"
shot learn-unread
# «Научить…» while the configuration program has a profile's dialog open behind the
# Today screen: that dialog comes to the front saying what to close first, and no second
# lesson opens over it; closed, the lesson is asked for again.
tap 6 6; "$CTL" menu 4
front_is SaldovikCfg "«Настройки» over the SMS not read"
tap 90 $TABS
tap 100 75
front_is "Свойства группы" "the profile of 7777 left open"
"$CTL" home
front_is Today "the Today key over the open dialog"
tap 6 6; "$CTL" menu 5
front_is "Из СМС" "«Научить…» with a dialog open"
"$CTL" texts | has "Сначала закройте «Свойства группы»" ||
    fail "«Научить…» over an open dialog does not say what to close: $("$CTL" texts | tr '\n' ' ')"
shot learn-close-first
"$CTL" button OK
front_is "Свойства группы" "the open dialog after the message"
"$CTL" ok
front_is SaldovikCfg "the frame after the dialog"
"$CTL" ok
front_is Today "the frame's «ok» before the lesson"
tap 6 6; "$CTL" menu 5
front_is "Из СМС" "«Научить…» in the item's menu"
# The amount selected with the stylus, dragged across it from its first digit to its last
# (the large screen's font is a little narrower than twice the small one's).
if [ "$S" = 1 ]; then "$CTL" drag 66 $TEXT1 128 $TEXT1; else "$CTL" drag 132 $((TEXT1 * 2)) 248 $((TEXT1 * 2)); fi
"$CTL" ok
front_is Today "the lesson's one «ok»"
[ "$(recorded "$KEY\\SMS1\\Ex2" Start),$(recorded "$KEY\\SMS1\\Ex2" Len)" = 9,9 ] ||
    fail "the dragged selection is not the example's value «12 345,00» (start, length: $(recorded "$KEY\\SMS1\\Ex2" Start), $(recorded "$KEY\\SMS1\\Ex2" Len))"
within "$E2E_WAIT" item_is "7777 12345.00 RUB" current || fail "the SMS taught from the Today screen is not shown read: «$(item_now)»"
# Every kind taught is still read: the first kind again.
"$CTL" sms 7777 "Karta *1234: pokupka 99,00 RUB. Dostupno: 9 900,00 RUB" || fail "the sixth SMS was not accepted"
within "$E2E_WAIT" shows 1 "7777 9900.00 RUB" || fail "the first kind is no longer read: $("$CTL" shown 1 | tr '\n' ' ')"


# A second bank, whose SMS names it: taught beside the first, told apart by its name.
"$CTL" sms 900 "Zorkobank: Dostupno 18 330,65 RUB. Karta *5678" || fail "the second bank's SMS was not accepted"
tap 6 6; "$CTL" menu 4
front_is SaldovikCfg "«Настройки» for the second bank"
tap 90 $TABS
tap 100 200; "$CTL" menu 2
front_is "Выберите СМС" "«Новый из СМС…» for the second bank"
tap 100 $ROW0
front_is "Из СМС" "the second bank's SMS chosen"
# «18 330,65» wraps after «18» on the small screen, and stays on the first line on the large one.
if [ "$S" = 1 ]; then tap 30 $TEXT2; else tap 165 $TEXT1; fi
"$CTL" ok
front_is SaldovikCfg "the second bank's lesson's «ok»"
"$CTL" ok
front_is Today "the frame's «ok» after the second bank"
within "$E2E_WAIT" item_is "Zorkobank 18330.65 RUB" current || fail "the second bank is not shown by its name: «$(item_now)»"
shot learn-second-bank
"$CTL" sms 7777 "Karta *1234: pokupka 10,00 RUB. Dostupno: 9 890,00 RUB" || fail "the first bank's next SMS was not accepted"
within "$E2E_WAIT" item_is "7777 9890.00 RUB" current || fail "the first bank is not told apart: «$(item_now)»"

# A long SMS: shown whole, the engine's end marked in red; the balance past it cannot be
# taught, and «Отмена» goes back to the Today screen.
LONG="Zorkobank: pokupka 1 250,00 RUB v magazine Prodtovary, karta *5678. Spasibo, chto polzuetes nashimi uslugami!"
LONG+=" Podkluchite avtoplatezhi i poluchaite keshbek do 5% za kazhduyu pokupku v kategoriyah mesyatsa."
LONG+=" Podrobnosti v prilozhenii banka ili po telefonu 8 800 000-00-00. Dostupno: 17 080,65 RUB"
"$CTL" sms 900 "$LONG" || fail "the long SMS was not accepted"
within "$E2E_WAIT" item_is "Zorkobank 18330.65 RUB" unread || fail "the long SMS is not shown as unread: «$(item_now)»"
tap 6 6; "$CTL" menu 5
front_is "Из СМС" "«Научить…» for the long SMS"
# Scrolled to its end with the text box's bar: the last line holds the balance.
for _ in 1 2 3 4 5 6 7 8 9 10 11 12; do tap 228 95; done
"$CTL" screenshot "$WORK/long.png" >/dev/null
[ "$(red_pixels "$WORK/long.png" $((30 * S)) $((110 * S)))" -gt 0 ] || fail "the end of what the engine reads is not marked"
tap 100 103
shot learn-long
"$CTL" ok
front_is "Из СМС" "a balance past the engine's end is refused, the dialog stays"
"$CTL" softkey right
front_is Today "«Отмена» of the lesson"
item_is "Zorkobank 18330.65 RUB" unread || fail "a refused lesson changed the item: «$(item_now)»"

# An advert no template reads: unread. Taught from the Today screen as holding no value
# («Здесь нет значения»: «Да»), it is unread no more, and the values before it stay.
wait_recorded "$KEY\\SMS1\\Var0" WV 9890.00
"$CTL" sms 7777 "Kredit nalichnymi bez spravok, zvonite!" || fail "the advert was not accepted"
within "$E2E_WAIT" item_is "7777 9890.00 RUB" unread || fail "the advert is not shown as unread: «$(item_now)»"
tap 6 6; "$CTL" menu 5
front_is "Из СМС" "«Научить…» for the advert"
# «Здесь нет значения»: its drop-down, «Да»; a tap on the read-only result row takes it.
tap 60 $NONE_ROW; "$CTL" key down; front_is "Из СМС" "the choice made"; tap 60 $RESULT_ROW
front_is "Из СМС" "the choice taken"
shot learn-advert
"$CTL" ok
front_is Today "the advert's lesson's one «ok»"
wait_recorded "$KEY\\SMS1\\Ex3" Start 4294967295  # -1: the advert kept as holding no value
within "$E2E_WAIT" item_is "7777 9890.00 RUB" current || fail "the advert taught as holding no value is still unread: «$(item_now)»"
shot learn-advert-current

e2e_end "teaching from an SMS on the device"
