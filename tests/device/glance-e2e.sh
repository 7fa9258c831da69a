#!/usr/bin/env bash
# End-to-end check of every profile at a glance, at 240 x 320 and at 480 x 640, headless,
# driven as a person would: the operator's and two banks' profile files imported in Cfg
# («Входящие», «Импорт…»), «Все профили сразу» turned on on «Система», «ok»; an SMS of
# each bank and of the operator below its critical value, then one of a bank that no
# template reads: a line per profile with its own states, red and the unread dot where
# they belong, the item as tall as its lines; a tap on a bank's line shows that bank
# alone, «Все профили» from its icon menu comes back.
# SALDOVIK_SHOTS=DIR keeps the screenshots; E2E_SIZES="480x640" runs one size.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/e2e-lib.sh"
e2e_begin glance-e2e
SHOTS=${SALDOVIK_SHOTS:-$WORK}
mkdir -p "$SHOTS"

shown() { "$CTL" shown 2>/dev/null || true; }
shown_is() { [ "$(shown)" = "$1" ]; }
until_shown() {  # TEXT WHAT
    within "$E2E_WAIT" shown_is "$1" || fail "$2: the item shows «$(shown | tr '\t\n' '|/')», not «$(tr '\t\n' '|/' <<<"$1")»"
}
front_is() { "$CTL" wait-front "$1" "$E2E_WAIT" >/dev/null 2>&1 || fail "$2: «$1» is not in front ($("$CTL" front | tr '\n' ' '))"; }
frame_idle() { "$CTL" wait-front SaldovikCfg "$E2E_WAIT" >/dev/null; }
texts_have() { "$CTL" texts 2>/dev/null | has -F -- "$1"; }
# Pixels of a colour (RRGGBB, each channel within 40) in rows [Y0, Y1) of a screenshot, for
# each "Y0 Y1 RRGGBB" given: the counts on one line.
pixels() {  # FILE "Y0 Y1 RRGGBB"...
    python3 - "$ROOT/tests/device" "$@" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
from png_tool import read_png
rows = read_png(sys.argv[2])
counts = []
for spec in sys.argv[3:]:
    y0, y1, colour = spec.split()
    want = [int(colour[i:i + 2], 16) for i in (0, 2, 4)]
    counts.append(sum(1 for row in rows[int(y0):int(y1)] for px in row
                      if all(abs(a - b) <= 40 for a, b in zip(px, want))))
print(*counts)
PY
}
# Rows of the item drawn in the Today screen's highlight (the item selected) down column X,
# one where no text or icon is drawn.
highlight_rows() {  # FILE X
    python3 - "$ROOT/tests/device" "$@" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
from png_tool import read_png
rows = read_png(sys.argv[2])
x = int(sys.argv[3])
top = rows[0][x]
n = 0
while n < len(rows) and rows[n][x] == top:
    n += 1
print(n)
PY
}

for size in ${E2E_SIZES:-240x320 480x640}; do
    E2E_LABEL=$size
    if [ "${size%x*}" -gt 320 ]; then s=2; start=--hires; else s=1; start=; fi
    TABS=$((278 * s)) INCOMING=$((90 * s)) SYSTEM=$((30 * s)) BELOW=$((150 * s)) X=$((100 * s))

    "$CTL" reset >/dev/null 2>&1 || true
    "$CTL" start $start
    install="$SALDOVIK_DEVICE/prefix/drive_c/Program Files/Zarnik/Saldovik"
    docs="$SALDOVIK_DEVICE/prefix/drive_c/My Documents"
    mkdir -p "$install" "$docs"
    cp "$BUILD/todayitem/Saldovik.dll" "$BUILD/config/Cfg.exe" "$ROOT/resources/icon.gif" \
        "$ROOT/resources/money.wav" "$install/"
    # The sample's settings without its profile: the profiles come from their files.
    { printf '\xff\xfe'; awk '/^\[/ { skip = ($0 ~ /\\SMS[0-9]+(\\|\])/) } !skip' "$ROOT/device/sample/config.reg" |
        sed 's/^"Groups"=dword:.*/"Groups"=dword:00000000/' | iconv -f UTF-8 -t UTF-16LE; } >"$WORK/config.reg"
    "$CTL" regimport "$WORK/config.reg"
    "$CTL" reload
    cp "$ROOT/device/sample/balance.profile" "$ROOT"/tests/device/profiles/*.profile "$docs/"
    within "$E2E_WAIT" rules_registered || fail "the rule client was not registered"

    # Cfg from its own icon (the item has no profile to tap yet), «Входящие», three imports.
    "$CTL" launch 'C:\Program Files\Zarnik\Saldovik\Cfg.exe'
    front_is SaldovikCfg "the start of Cfg"
    "$CTL" tap $INCOMING $TABS
    for file in balance north-bank south-bank; do
        "$CTL" tap $X $BELOW; "$CTL" menu 3  # «Импорт…», after «Новый», «Новый из СМС…»
        front_is Импорт "«Импорт…» of $file"
        "$CTL" type "$file.profile"$'\n'
        within "$E2E_WAIT" texts_have "Импортировать группу?" || fail "$file: no question to import it"
        texts_have "прочитано 2." || texts_have "прочитано 4." || fail "$file: its examples are not all read"
        "$CTL" button Да
        if [ $file = balance ]; then  # its log file, asked for apart
            within "$E2E_WAIT" texts_have balance_log.txt || fail "no question about the log file"
            "$CTL" button Да
        fi
        frame_idle
    done

    # «Система»: down to its last row, «Все профили сразу» (its value's line: the rows are
    # more than twice as tall under the taller title bar at 480 x 640), «Да»; «ok» applies.
    "$CTL" tap $SYSTEM $TABS
    "$CTL" tap $((228 * s)) $((200 * s))  # the scroll bar below its thumb: a page down, to the end
    "$CTL" tap $X $((s == 1 ? 231 : 512)); "$CTL" key down; frame_idle; "$CTL" tap $SYSTEM $TABS; frame_idle
    "$CTL" ok
    front_is Today "«ok»"
    wait_recorded 'HKEY_CURRENT_USER\SOFTWARE\Zarnik\Saldovik' Glance 1
    [ "$(recorded 'HKEY_CURRENT_USER\SOFTWARE\Zarnik\Saldovik' Groups)" = 3 ] || fail "the three profiles are not stored"

    # Before any SMS: the names, no values; the bank's card is below its critical 1000.
    until_shown $'Баланс\t руб.\tcritical\nКарта Север\t р.\tcritical\nВклад Юг\t руб.\tcurrent' "no SMS yet"

    # An SMS of each: every line its own, the operator's 42.00 below its critical 50.
    "$CTL" sms SEVERBANK 'Покупка 1 200.00 р. Доступно: 12 345.67 р.'
    "$CTL" sms YUGBANK 'Пополнение 5 000.00 руб. Остаток: 80 000.00 руб.'
    "$CTL" sms 000100 'Баланс: 42.00 руб.'
    until_shown $'Баланс\t42.00 руб.\tcritical\nКарта Север\t12345.67 р.\tcurrent\nВклад Юг\t80000.00 руб.\tcurrent' \
        "an SMS of each"
    # An SMS of the deposit no template reads: its line keeps its value and is marked unread.
    "$CTL" sms YUGBANK 'Ваш вклад продлён до 01.06.2027'
    until_shown $'Баланс\t42.00 руб.\tcritical\nКарта Север\t12345.67 р.\tcurrent\nВклад Юг\t80000.00 руб.\tunread' \
        "an SMS not read"

    # Lines of 16 pixels (32 at 480 x 640) from 2 (4) down, 1 (2) apart: red on the
    # first alone, the blue dot on the third alone.
    shot="$SHOTS/glance-$size.png"
    "$CTL" screenshot "$shot" >/dev/null
    line() { echo $(((2 + 17 * $1) * s)) $(((2 + 17 * $1 + 16) * s)); }
    read -r red0 red1 red2 dot0 dot1 dot2 < <(pixels "$shot" "$(line 0) ff0000" "$(line 1) ff0000" "$(line 2) ff0000" \
        "$(line 0) 0078d7" "$(line 1) 0078d7" "$(line 2) 0078d7")
    [ "$red0" -gt $((20 * s * s)) ] || fail "the operator's 42.00 is not red"
    [ "$red1" -eq 0 ] && [ "$red2" -eq 0 ] || fail "red on a bank's line ($red1, $red2 pixels)"
    [ "$dot2" -gt $((10 * s * s)) ] || fail "no unread dot on the deposit's line"
    [ "$dot0" -eq 0 ] && [ "$dot1" -eq 0 ] || fail "an unread dot on a line read ($dot0, $dot1 pixels)"

    # Selected, the item is filled with the highlight: as tall as its three lines.
    "$CTL" key down
    sleep 1
    "$CTL" screenshot "$SHOTS/glance-$size-selected.png" >/dev/null
    tall=$(highlight_rows "$SHOTS/glance-$size-selected.png" $((25 * s)))
    [ "$tall" -eq $((54 * s)) ] || fail "the item is $tall pixels tall, not three lines' $((54 * s))"

    # A tap on the card's line: the card alone, as the item shows one profile.
    "$CTL" tap $((120 * s)) $((26 * s))
    within "$E2E_WAIT" bash -c "'$CTL' shown | head -n 1 | grep -qxF $'12345.67 р.\tcurrent'" ||
        fail "the tap on the card's line shows «$(shown | tr '\t\n' '|/')»"
    [ "$(shown | grep -c '')" -eq 2 ] || fail "the card alone is not its two lines: «$(shown | tr '\t\n' '|/')»"
    sleep 1
    "$CTL" screenshot "$SHOTS/glance-$size-card.png" >/dev/null
    alone=$(highlight_rows "$SHOTS/glance-$size-card.png" $((25 * s)))
    [ "$alone" -lt "$tall" ] || fail "the card alone is as tall as three lines ($alone)"

    # «Все профили» from its icon menu (after «Отключить плагин», «Очистить лог»,
    # «Послать запрос», «Настройки», «График…», «Экспорт истории…»): every line again.
    "$CTL" tap $((6 * s)) $((6 * s)); "$CTL" menu 7
    until_shown $'Баланс\t42.00 руб.\tcritical\nКарта Север\t12345.67 р.\tcurrent\nВклад Юг\t80000.00 руб.\tunread' \
        "«Все профили»"
    "$CTL" stop >/dev/null
done
e2e_end glance-e2e
