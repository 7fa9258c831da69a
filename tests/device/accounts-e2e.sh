#!/usr/bin/env bash
# Two cards of one bank taught apart on a device of its own, driven as a person drives it,
# at each screen size. Zorkobank (7777, a contact of that name) is taught from its SMS
# about card *5522 («Новый из СМС…»). Its SMS about card *4411 is read by the same
# template and would show as the bank's balance; taught from the profile's dialog («Из
# СМС…», the SMS, its balance tapped, «ok»), it is offered «Отдельный счёт»: «Да» makes
# «Zorkobank *4411», keyed by «*4411» and tried before the bank's own profile, which gets
# the card's SMS at once. From then on each card's SMS goes to its own profile with its
# own balance, and an SMS of the bank naming no account goes where it went before.
# SALDOVIK_SHOTS=DIR keeps the screenshots; E2E_SIZES="240x320" runs one size.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/e2e-lib.sh"
e2e_begin accounts-e2e
SHOTS=${SALDOVIK_SHOTS:-$WORK}
mkdir -p "$SHOTS"
KEY='HKEY_CURRENT_USER\SOFTWARE\Zarnik\Saldovik'

front_is() { "$CTL" wait-front "$1" "$E2E_WAIT" >/dev/null 2>&1 || fail "$2: «$1» is not in front ($("$CTL" front | tr '\n' ' '))"; }
texts_have() { "$CTL" texts 2>/dev/null | has -F -- "$1"; }
says() { within "$E2E_WAIT" texts_have "$1" || fail "$2: the box does not say «$1» ($("$CTL" texts | tr '\n' ' '))"; }
item_is() { [ "$("$CTL" shown | sed -n 1p)" = "$1"$'\t'"$2" ]; }
item_now() { "$CTL" shown | sed -n 1p | tr '\t' ' '; }
shows() { "$CTL" shown "$1" | has -xF -- "$2"; }
# The texts a folder of the store holds, newest first.
folder_has() { "$CTL" store "$1" | tail -n +2 | cut -f2; }

for size in ${E2E_SIZES:-240x320 480x640}; do
    E2E_LABEL=$size
    if [ "${size%x*}" -gt 320 ]; then S=2 hires=--hires; else S=1 hires=; fi
    tap() { "$CTL" tap $(($1 * S)) $(($2 * S)); }
    started=$SECONDS

    mark() { echo "[$size] $((SECONDS - started)) s: $1" >&2; }
    "$ROOT/device/demo" --keep $hires --shot "$WORK/demo.png" >"$WORK/demo.out" 2>"$WORK/demo.err" ||
        { cat "$WORK/demo.err" >&2; fail "the demo"; continue; }
    mark "the demo"
    "$CTL" contact 7777 Zorkobank

    # The bank taught from its SMS about card *5522, as a new profile.
    "$CTL" sms 7777 "Karta *5522: pokupka 1 250,00 RUB. Dostupno: 48 310,55 RUB" || fail "the first SMS"
    within "$E2E_WAIT" item_painted || fail "the item paints nothing"
    tap 6 6; "$CTL" menu 4
    front_is SaldovikCfg "«Настройки»"
    tap 90 278
    tap 100 200; "$CTL" menu 2
    front_is "Выберите СМС" "«Новый из СМС…»"
    tap 100 45
    front_is "Из СМС" "the SMS chosen"
    tap 150 46  # «48 310,55», the second line
    "$CTL" ok
    # A new profile has no card taught before: nothing to ask.
    front_is SaldovikCfg "the first lesson's «ok»"
    "$CTL" ok
    front_is Today "the frame's «ok»"
    within "$E2E_WAIT" item_is "Zorkobank 48310.55 RUB" current || fail "the bank is not shown: «$(item_now)»"

    mark "the bank taught"
    # Card *4411: the bank's template reads it, and it passes for the bank's balance.
    "$CTL" sms 7777 "Karta *4411: pokupka 2 500,00 RUB. Dostupno: 2 000,00 RUB" || fail "the *4411 SMS"
    within "$E2E_WAIT" item_is "Zorkobank 2000.00 RUB" current || fail "the *4411 SMS is not read: «$(item_now)»"

    # Taught apart: the profile's dialog, «Из СМС…» (its last row, the list scrolled down),
    # the newest SMS, its balance, «ok»: «Отдельный счёт», «Да».
    tap 6 6; "$CTL" menu 4
    front_is SaldovikCfg "«Настройки» again"
    tap 90 278
    tap 100 75
    front_is "Свойства группы" "the bank's profile"
    for _ in 1 2 3 4 5 6 7 8 9 10; do tap 228 258; done
    tap 100 248
    front_is "Выберите СМС" "«Из СМС…» in the profile"
    tap 100 45
    front_is "Из СМС" "the *4411 SMS chosen"
    tap 150 46  # «2 000,00»
    "$CTL" ok
    front_is "Отдельный счёт" "the lesson of another card"
    says "о счёте «*4411», а группа учена на «*5522»" "the offer"
    "$CTL" screenshot "$SHOTS/accounts-offer-$size.png" >/dev/null
    "$CTL" button Да
    front_is "Свойства группы" "back in the bank's profile"
    "$CTL" ok
    front_is SaldovikCfg "back in the frame"
    "$CTL" screenshot "$SHOTS/accounts-incoming-$size.png" >/dev/null
    "$CTL" ok
    front_is Today "the frame's «ok» after the split"

    mark "the card taught apart"
    # «Zorkobank *4411» before the bank's own profile, keyed by the card, with its number.
    wait_recorded "$KEY" Groups 3
    # (A key's own values come first, before those of its subkeys.)
    own() { local v; v=$(recorded "$KEY\\$1" "$2" | sed -n 1p); echo "${v%\"}"; }
    [ "$(own SMS1 Capt)|$(own SMS1 Numb)|$(own SMS1 Fltr)|$(own SMS1 Both)" = "Zorkobank *4411|7777|*4411|1" ] ||
        fail "the card's profile is not «Zorkobank *4411», 7777, «*4411», both: $(own SMS1 Capt), $(own SMS1 Fltr), $(own SMS1 Both)"
    [ "$(own SMS2 Capt)|$(own SMS2 Fltr)|$(own SMS2 Both)" = "Zorkobank||0" ] ||
        fail "the bank's own profile changed: $(own SMS2 Capt), «$(own SMS2 Fltr)», «$(own SMS2 Both)»"
    # The card's SMS went with it, and shows at once; the bank keeps the *5522 SMS.
    within "$E2E_WAIT" item_is "Zorkobank *4411 2000.00 RUB" current || fail "the card is not shown apart: «$(item_now)»"
    "$CTL" screenshot "$SHOTS/accounts-card-$size.png" >/dev/null
    # Its longer name and the value after it end within the screen.
    edge=$(python3 "$ROOT/tests/device/png_tool.py" bands "$SHOTS/accounts-card-$size.png" $((234 * S)) $((240 * S - 1)) 0 $((20 * S)))
    [ -z "$edge" ] || fail "the card's line runs past the screen's edge (ink at its right end in rows $edge)"
    [ "$(folder_has "Zorkobank *4411")" = "Karta *4411: pokupka 2 500,00 RUB. Dostupno: 2 000,00 RUB" ] ||
        fail "the card's folder: $(folder_has "Zorkobank *4411" | tr '\n' '|')"
    [ "$(folder_has Zorkobank)" = "Karta *5522: pokupka 1 250,00 RUB. Dostupno: 48 310,55 RUB" ] ||
        fail "the bank's folder: $(folder_has Zorkobank | tr '\n' '|')"
    shows 2 "Zorkobank 48310.55 RUB" || fail "the bank's balance is not the *5522 card's: $("$CTL" shown 2 | tr '\n' ' ')"

    # Each card's next SMS to its own profile, with its own balance.
    "$CTL" sms 7777 "Karta *5522: pokupka 10,00 RUB. Dostupno: 48 300,55 RUB" || fail "the next *5522 SMS"
    within "$E2E_WAIT" item_is "Zorkobank 48300.55 RUB" current || fail "the *5522 card's next SMS: «$(item_now)»"
    shows 1 "Zorkobank *4411 2000.00 RUB" || fail "the *4411 card changed: $("$CTL" shown 1 | tr '\n' ' ')"
    "$CTL" screenshot "$SHOTS/accounts-bank-$size.png" >/dev/null
    "$CTL" sms 7777 "Karta *4411: pokupka 1 000,00 RUB. Dostupno: 1 000,00 RUB" || fail "the next *4411 SMS"
    within "$E2E_WAIT" item_is "Zorkobank *4411 1000.00 RUB" current || fail "the *4411 card's next SMS: «$(item_now)»"
    shows 2 "Zorkobank 48300.55 RUB" || fail "the *5522 card changed: $("$CTL" shown 2 | tr '\n' ' ')"
    # An SMS of the bank that names no account: where it went before, the bank's profile.
    "$CTL" sms 7777 "Zorkobank: novaya usluga, zvonite 8 800 000-00-00" || fail "the SMS naming no account"
    [ "$(folder_has Zorkobank | sed -n 1p)" = "Zorkobank: novaya usluga, zvonite 8 800 000-00-00" ] ||
        fail "the SMS naming no account is not the bank's: $("$CTL" store | tr '\n' '|')"
    echo "[$size] $((SECONDS - started)) s" >&2
    "$CTL" stop >/dev/null 2>&1 || true
done

e2e_end "two cards of one bank taught apart on the device"
