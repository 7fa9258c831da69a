#!/usr/bin/env bash
# End-to-end check of a balance's history on the device, at 240 x 320 and at 480 x 640,
# headless, driven as a person would: the sample configuration (the balance critical below
# 50, ten SMS kept); with one balance SMS «График…» says two values are needed; then ten
# SMS of the profile sent over two hours, one of them not read; «График…» from the item's
# icon menu shows the chart full-screen (the critical value as a red line, the unread SMS
# as a band the line does not cross) until «ok»; «Экспорт истории…» writes the CSV to «My
# Documents», says where, and the file reads back (BOM, dates, values, Cyrillic); both
# again from the profile's menu in the configuration program.
# SALDOVIK_SHOTS=DIR keeps the screenshots; E2E_SIZES="480x640" runs one size.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/e2e-lib.sh"
e2e_begin chart-e2e
SHOTS=${SALDOVIK_SHOTS:-$WORK}
begun=$SECONDS

texts_have() { "$CTL" texts 2>/dev/null | has -F -- "$1"; }
says() { within "$E2E_WAIT" texts_have "$1" || fail "$2: the box does not say «$1» ($("$CTL" texts | tr '\n' ' '))"; }
front_is() { "$CTL" wait-front "$1" "$E2E_WAIT" >/dev/null 2>&1 || fail "$2: «$1» is not in front ($("$CTL" front | tr '\n' ' '))"; }
text_is() { [ "$("$CTL" shown | sed -n 1p | cut -f1)" = "$1" ]; }
# The icon's menu: the item must have painted before its icon answers a tap. Its entries:
# 1 «Отключить плагин», 2 «Очистить лог», 3 «Послать запрос», 4 «Настройки», 5 «График…»,
# 6 «Экспорт истории…» (the newest SMS is read: no «Научить…» before them).
icon_menu() {
    within "$E2E_WAIT" item_painted || fail "the item paints nothing"
    "$CTL" tap $icon $icon; "$CTL" menu "$1"
}

# The chart in a screenshot: one narrow pale band of an unread SMS that the line does not
# cross, the line over most columns, the critical value a red row with values on both sides.
chart_drawn() {  # FILE WHAT
    python3 - "$ROOT/tests/device" "$1" "$s" <<'PY' || fail "$2: the chart's pixels"
import sys
sys.path.insert(0, sys.argv[1])
from png_tool import read_png
rows, s = read_png(sys.argv[2]), int(sys.argv[3])
w = len(rows[0])
def colour(p, want, tol=12): return all(abs(a - b) <= tol for a, b in zip(p, want))
LINE, GAP, CRIT = (0, 70, 170), (255, 214, 153), (220, 0, 0)
gap_cols = [x for x in range(w) if sum(colour(rows[y][x], GAP) for y in range(len(rows))) > 60 * s]
line_cols = [x for x in range(w) if any(colour(rows[y][x], LINE) for y in range(len(rows)))]
crit_rows = [y for y in range(len(rows)) if sum(colour(rows[y][x], CRIT) for x in range(w)) > w // 3]
bad = []
if not gap_cols: bad.append("no gap band")
elif max(gap_cols) - min(gap_cols) > 10 * s: bad.append("the gap band is %d wide" % (max(gap_cols) - min(gap_cols)))
# The line breaks at the unread SMS: no line colour in the band's middle columns.
middle = [x for x in gap_cols if min(gap_cols) + 2 * s <= x <= max(gap_cols) - 2 * s]
if any(x in line_cols for x in middle): bad.append("the line crosses the gap")
if len(line_cols) < w // 2: bad.append("the line covers %d columns" % len(line_cols))
if not crit_rows: bad.append("no critical line")
else:
    # 50 lies between the lowest (34.20) and the highest (150.00): the line's colour above and below it.
    y = crit_rows[0]
    above = any(colour(rows[r][x], LINE) for r in range(0, y) for x in range(w))
    below = any(colour(rows[r][x], LINE) for r in range(y + 1, len(rows)) for x in range(w))
    if not (above and below): bad.append("the critical line is not among the values")
if bad:
    print("; ".join(bad)); sys.exit(1)
print("chart: gap at columns %d-%d, critical line at row %d" % (min(gap_cols), max(gap_cols), crit_rows[0]))
PY
}

# The ten SMS, oldest first: minutes before now, and the text (the 5th is not read).
SMS=(
    120 'Баланс: 120.00 руб.'
    105 'Баланс: 95.40 руб.'
    90 'Баланс: 71.10 руб.'
    75 'Баланс: 58.80 руб.'
    60 'Баланс недоступен, попробуйте позже'
    45 'Баланс: 46.50 руб.'
    30 'Баланс: 34.20 руб.'
    20 'Баланс: 150.00 руб.'
    10 'Баланс: 137.65 руб.'
    2 'Баланс: 125.30 руб.'
)

for size in ${E2E_SIZES:-240x320 480x640}; do
    E2E_LABEL=$size
    if [ "${size%x*}" -gt 320 ]; then s=2; start=--hires; else s=1; start=; fi
    icon=$((s * 6))
    "$CTL" reset >/dev/null 2>&1 || true
    "$CTL" start $start
    install="$SALDOVIK_DEVICE/prefix/drive_c/Program Files/Zarnik/Saldovik"
    documents="$SALDOVIK_DEVICE/prefix/drive_c/My Documents"
    mkdir -p "$install"
    cp "$BUILD/todayitem/Saldovik.dll" "$BUILD/config/Cfg.exe" "$ROOT/resources/icon.gif" "$ROOT/resources/money.wav" "$install/"
    { printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE "$ROOT/device/sample/config.reg"; } >"$WORK/config.reg"
    "$CTL" regimport "$WORK/config.reg"
    "$CTL" reload
    within "$E2E_WAIT" rules_registered || fail "the rule client was not registered"

    # One value is no line.
    "$CTL" sms --sent-ago 130 000100 'Баланс: 130.00 руб.'
    within "$E2E_WAIT" text_is '130.00 руб.' || fail "the first SMS is not shown"
    icon_menu 5
    says 'хотя бы два значения' "one value"
    "$CTL" button OK

    for ((i = 0; i < ${#SMS[@]}; i += 2)); do
        "$CTL" sms --sent-ago "${SMS[i]}" 000100 "${SMS[i + 1]}"
    done
    within "$E2E_WAIT" text_is '125.30 руб.' || fail "the newest SMS is not shown"

    # The chart, full-screen until its «ok».
    icon_menu 5
    front_is 'График' "«График…»"
    sleep 0.5
    shot="$SHOTS/chart-$size.png"
    "$CTL" screenshot "$shot" >/dev/null
    chart_drawn "$shot" "«График…» of the item"
    "$CTL" ok
    within "$E2E_WAIT" item_painted || fail "back from the chart, the item paints nothing"
    "$CTL" front | has 'График' && fail "the chart is still in front after «ok»"

    # The CSV: where it went, said in the box, then read back.
    rm -rf "$documents"
    icon_menu 6
    says 'записаны в файл' "«Экспорт истории…»"
    said=$("$CTL" texts | tr '\n' ' ')
    "$CTL" button OK
    csv=$(ls "$documents"/*.csv 2>/dev/null | head -1)
    [ -n "$csv" ] || fail "no CSV in «My Documents»"
    name=$(basename "$csv")
    [[ $said == *"$name"* && $said == *'My Documents'* ]] || fail "the box does not name $name and its folder: «$said»"
    python3 - "$csv" <<'PY' || fail "the CSV read back"
import csv, datetime, io, sys
raw = open(sys.argv[1], 'rb').read()
bad = []
if not raw.startswith(b'\xef\xbb\xbf'): bad.append("no BOM")
rows = list(csv.reader(io.StringIO(raw[3:].decode('utf-8'), newline='')))
want_head = ['Отправлено', 'Отправитель', 'b', 'Шаблон', 'Текст']
if rows[0] != want_head: bad.append("header %r" % rows[0])
body = rows[1:]
texts = [r[4] for r in body]
want = ['Баланс: 120.00 руб.', 'Баланс: 95.40 руб.', 'Баланс: 71.10 руб.', 'Баланс: 58.80 руб.',
        'Баланс недоступен, попробуйте позже', 'Баланс: 46.50 руб.', 'Баланс: 34.20 руб.',
        'Баланс: 150.00 руб.', 'Баланс: 137.65 руб.', 'Баланс: 125.30 руб.']
if texts != want: bad.append("texts %r" % texts)
values = [r[2] for r in body]
want_values = [t.split(': ')[1].split(' ')[0] if ': ' in t else '' for t in want]
if values != want_values: bad.append("values %r" % values)
if any(r[1] != '000100' for r in body): bad.append("senders %r" % [r[1] for r in body])
# The template that decided: the operator's, also for the SMS it could not read.
if any(r[3] != 'Оператор' for r in body): bad.append("templates %r" % [r[3] for r in body])
times = [datetime.datetime.fromisoformat(r[0]) for r in body]
minutes = [(times[-1] - t).total_seconds() / 60 for t in times]
want_minutes = [118, 103, 88, 73, 58, 43, 28, 18, 8, 0]
if any(abs(m - w) > 1.5 for m, w in zip(minutes, want_minutes)): bad.append("sent times %r" % [r[0] for r in body])
if bad:
    print("; ".join(bad)); sys.exit(1)
print("csv: %d records, %s .. %s" % (len(body), body[0][0], body[-1][0]))
PY

    # The same two in the configuration program: «Настройки», «Входящие», the profile's
    # menu (held): 1 «Новый», 2 «Новый из СМС…», 3 «Удалить», 4 «Свойства», 5 «Экспорт…»,
    # 6 «Импорт…», 7 «График…», 8 «Экспорт истории…».
    icon_menu 4
    front_is SaldovikCfg "«Настройки»"
    "$CTL" tap $((90 * s)) $((278 * s))
    "$CTL" hold $((100 * s)) $((30 * s)); "$CTL" menu 7
    front_is 'График' "«График…» of the profile"
    sleep 0.5
    "$CTL" screenshot "$SHOTS/chart-cfg-$size.png" >/dev/null
    chart_drawn "$SHOTS/chart-cfg-$size.png" "«График…» of the profile"
    "$CTL" ok
    front_is SaldovikCfg "back from the chart"
    rm -rf "$documents"
    "$CTL" hold $((100 * s)) $((30 * s)); "$CTL" menu 8
    says 'записаны в файл' "«Экспорт истории…» of the profile"
    "$CTL" button OK
    [ "$(ls "$documents"/*.csv 2>/dev/null | wc -l)" -eq 1 ] || fail "the profile's export wrote no CSV"
    "$CTL" stop >/dev/null
done
echo "chart-e2e: $((SECONDS - begun)) s"
e2e_end chart-e2e
