#!/usr/bin/env bash
# Profile files on the device, driven as a person drives it, at each screen size: the demo
# imports the sample profile file; its profile (with the examples, kept as the profile's
# taught examples) is exported again from Cfg («Экспорт…», the same file as the sample),
# deleted, imported back («Импорт…») and shows the balance of the next SMS; a file with
# an example its templates do not read is shown as such at import and dropped; a shopping
# list is refused with its line and why, in Russian.
# SALDOVIK_SHOTS=DIR keeps the screenshots of the import boxes.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/e2e-lib.sh"
e2e_begin profile-file-e2e
SHOTS=${SALDOVIK_SHOTS:-$WORK}
mkdir -p "$SHOTS"
DOCS=$SALDOVIK_DEVICE/prefix/drive_c/My\ Documents

front_is() { "$CTL" wait-front "$1" "$E2E_WAIT" >/dev/null 2>&1 || fail "$2: «$1» is not in front ($("$CTL" front | tr '\n' ' '))"; }
# The window in front says TEXT: a box is awaited by what it says, a phrase only it has.
texts_have() { "$CTL" texts 2>/dev/null | has -F -- "$1"; }
says() { within "$E2E_WAIT" texts_have "$1" || fail "$2: the box does not say «$1» ($("$CTL" texts | tr '\n' ' '))"; }
# A line of the Today item's text (its states, after a tab, left out).
item_line() { "$CTL" shown | cut -f1 | has -xF -- "$1"; }
# A profile file without comments and blank lines; with a factor, the pixel sizes
# multiplied by it and the screen class set to match.
definition() {
    sed -e '/^#/d' -e '/^$/d' "$1" |
        awk -v f="${2:-1}" '/^  (size|x|y) -?[0-9]+$/ { print "  " $1 " " $2 * f; next }
                            /^screen / && f == 2 { print "screen high"; next } { print }'
}

for size in ${E2E_SIZES:-240x320 480x640}; do
    E2E_LABEL=$size
    if [ "${size%x*}" -gt 320 ]; then s=2; hires=--hires; else s=1; hires=; fi
    TABS=$((278 * s)) INCOMING=$((90 * s)) ROW=$((30 * s)) BELOW=$((150 * s)) X=$((100 * s))

    "$ROOT/device/demo" --keep $hires --shot "$WORK/demo.png" >"$WORK/demo.out" 2>"$WORK/demo.err" ||
        { cat "$WORK/demo.err" >&2; fail "the demo"; continue; }

    # The file read into the store as config.reg, the quick set-up of the other checks, has it.
    while IFS='|' read -r key name want; do
        got=$(recorded "HKEY_CURRENT_USER\\SOFTWARE\\Zarnik\\Saldovik\\$key" "$name")
        [ "$got" = "$want" ] || fail "$key $name is «$got», config.reg has «$want»"
    done <<EOF
SMS0|Fltr|Баланс
SMS0|Log|\\\\balance_log.txt
SMS0\\Tpl0|Text|Баланс: %bm руб.
SMS0\\TI0|Fnt|$((0x0100010f + (s - 1) * 15))
SMS0\\TI0|Pos|$((s == 1 ? 0x00010018 : 0x00020030))
SMS0\\TI0|CrV|$((0x42480000))
SMS0\\TI1|Capt|%D %T
EOF

    # «Настройки», «Входящие», the row's menu: «Новый», «Новый из СМС…», «Удалить», «Свойства»,
    # «Экспорт…», «Импорт…»; below the rows: «Новый», «Новый из СМС…», «Импорт…».
    "$CTL" tap 6 6; "$CTL" menu 4
    front_is SaldovikCfg "«Настройки»"
    "$CTL" tap $INCOMING $TABS
    "$CTL" hold $X $ROW; "$CTL" menu 5
    front_is Экспорт "«Экспорт…»"
    "$CTL" button Сохранить
    says "записана в файл" "the export's answer"
    says "Баланс.profile" "the export"
    "$CTL" type $'\n'
    [ -f "$DOCS/Баланс.profile" ] || fail "no Баланс.profile in the documents folder"
    diff <(definition "$ROOT/device/sample/balance.profile" $s) <(definition "$DOCS/Баланс.profile") >"$WORK/diff" ||
        fail "the exported profile differs from the sample: $(cat "$WORK/diff")"

    # Deleted («Удалить»), applied: the item has nothing to show.
    "$CTL" hold $X $ROW; "$CTL" menu 3
    "$CTL" softkey left
    wait_recorded 'HKEY_CURRENT_USER\SOFTWARE\Zarnik\Saldovik' Groups 0

    # Imported back: below the rows, «Импорт…», the file's name.
    "$CTL" tap $X $BELOW; "$CTL" menu 3
    front_is Импорт "«Импорт…»"
    "$CTL" type $'Баланс.profile\n'
    says "примеров 4, прочитано 4" "the import's question"
    "$CTL" button Да
    says "balance_log.txt" "the log file's question"
    "$CTL" button Нет
    front_is SaldovikCfg "the import done"
    "$CTL" ok
    front_is Today "«ok»"
    wait_recorded 'HKEY_CURRENT_USER\SOFTWARE\Zarnik\Saldovik' Groups 1
    [ -z "$(recorded 'HKEY_CURRENT_USER\SOFTWARE\Zarnik\Saldovik\SMS0' Log)" ] || fail "the log file was taken without consent"
    "$CTL" sms 000100 'Баланс: 42.00 руб.' || fail "the SMS was not filed"
    within "$E2E_WAIT" item_line '42.00 руб.' || fail "the imported profile does not show the SMS ($("$CTL" shown | tr '\n' ' '))"

    # A file whose second example its templates read otherwise: shown at import, dropped.
    sed -e 's/^  sms "Баланс: -12.35 руб."$/  sms "Баланс: 1.00 руб., бонус: -12.35"/' \
        "$ROOT/device/sample/balance.profile" >"$DOCS/failing.profile"
    "$CTL" tap 6 6; "$CTL" menu 4
    front_is SaldovikCfg "«Настройки» again"
    "$CTL" tap $INCOMING $TABS
    "$CTL" tap $X $BELOW; "$CTL" menu 3
    front_is Импорт "«Импорт…» of the failing file"
    "$CTL" type $'failing.profile\n'
    says "примеров 4, прочитано 3" "the failing file's question"
    says "Пример 2 «Баланс: 1.00 руб., бонус…»: прочитано 1.00, отмечено -12.35" "the failing example"
    "$CTL" screenshot "$SHOTS/profile-import-$size.png" >/dev/null
    "$CTL" button Нет
    front_is SaldovikCfg "the failing file dropped"
    # A file that is no profile file at all: refused, the reason said in Russian.
    printf 'Молоко 2 л\nХлеб\n' >"$DOCS/shopping.profile"
    "$CTL" tap $X $BELOW; "$CTL" menu 3
    front_is Импорт "«Импорт…» of a shopping list"
    "$CTL" type $'shopping.profile\n'
    says "строка 1: первой строкой ожидается «saldovik-profile 1»: это не файл группы" "the shopping list's refusal"
    "$CTL" screenshot "$SHOTS/profile-refused-$size.png" >/dev/null
    "$CTL" button OK
    front_is SaldovikCfg "the shopping list refused"
    "$CTL" ok
    front_is Today "«ok» after dropping"
    [ "$(recorded 'HKEY_CURRENT_USER\SOFTWARE\Zarnik\Saldovik' Groups)" = 1 ] || fail "the dropped file added a profile"
    "$CTL" stop >/dev/null 2>&1 || true
done

e2e_end "profile files on the device"
