#!/usr/bin/env bash
# Runs the parse-string workbench on the documented examples of parse strings, the reset
# set and display strings, and checks the values it reports.
# Usage: examples.sh WINE-RUN PREFIX WORKBENCH-EXE
set -uo pipefail
run=$1 prefix=$2 exe=$3
failed=0

# Wine's services start with the first program: start them apart from our pipes.
"$run" "$prefix" cmd /c exit </dev/null >/dev/null 2>&1

wb() { "$run" "$prefix" "$exe" "$@" 2>&1; }

# check NAME OUTPUT LINE...: every line must appear in the output as it stands.
check() {
    local name=$1 out=$2 line
    shift 2
    for line in "$@"; do
        if ! grep -qxF -- "$line" <<<"$out"; then
            printf 'FAIL %s: missing line\n  %s\noutput:\n%s\n' "$name" "$line" "$out"
            failed=1
        fi
    done
}

out=$(wb --parse '%bm' --sms 'Остаток 50,00р')
check "money without literal" "$out" 'variable b m «50.00»'

out=$(wb --parse 'Баланс %bf руб' --sms 'Баланс 1 234,56 руб')
check "number ends at the space" "$out" 'variable b f «1»'

out=$(wb --parse 'Баланс:%bm Кредит:%cm' --set c=7 --sms 'Баланс:10 Долг:5')
check "missing literal" "$out" 'variable b m «10»' 'variable c m «7»'

out=$(wb --parse 'от %ns, сумма %sm' --sms 'от Иванов, сумма 100')
check "text up to the next literal" "$out" 'variable n s «Иванов»' 'variable s m «100»'

out=$(wb --parse 'Баланс %b' --sms 'Баланс 5')
check "one character after %" "$out" '  no fields' 'no variables'

out=$(wb --parse 'Дата %ad время %bt число %cf сумма %dm и %em' \
         --sms 'Дата 15.03.2008 время 12-30 число 1.2.3 сумма -12'"'"'500.5 и 7,')
check "scanners" "$out" 'variable a d «15/03/2008»' 'variable b t «12:30»' 'variable c f «1.2.3»' \
    'variable d m «-12500.5»' 'variable e m «7.»'

out=$(wb --parse '%bm' --sms 'Баланс: 1 234,56 р.')
check "thousands separator" "$out" 'variable b m «1234.56»'

out=$(wb --parse "%nf" --set n=5 --sms "$(printf '9%.0s' {1..60})")
check "60 digits: too long, nothing stored" "$out" "variable n f «5»"

out=$(wb --parse 'A %am B %bm C %cm D %dm E %em F %fm' \
         --sms 'A Rs.5,000 B 1,50,000.00 C 1.892,00 D 1 234,56 E BHD 12.500 F −150,00')
check "numbers as banks write them" "$out" 'variable a m «5000»' 'variable b m «150000.00»' \
    'variable c m «1892.00»' 'variable d m «1234.56»' 'variable e m «12.500»' 'variable f m «-150.00»'

out=$(wb --parse '%bm %ax' --sms '5 x')
check "no scanner after a scanned field" "$out" 'variable b m «5»' 'variable a x «»'

out=$(wb --template первый Баланс 'Баланс %bm, бонус %cf' --template второй руб 'Баланс %bm' \
         --template третий Долг '%bm' --set c=old --sms 'Баланс 10,50, бонус 3 руб')
check "two applicable templates" "$out" 'template 1 «первый», keyword «Баланс»: applied' \
    'template 3 «третий», keyword «Долг»: not applied' 'variable b m «10.50»' 'variable c f «old»' \
    'Tmpl «второй»'

out=$(wb --parse 'Нет такого %am %bm %cm' --zero ab --set a=1 --set b=2 --set c=3 --sms 'Баланс 5')
check "reset set" "$out" 'variable a m «»' 'variable b m «»' 'variable c m «3»'
out=$(wb --parse 'Нет такого %am' --zero 'a"-"' --set a=1 --sms 'Баланс 5')
check "reset set with a value" "$out" 'variable a m «-»'

out=$(wb --parse '%rm руб %km коп' --parse 'Бонус %bf' --parse '%ad' --parse '%af' --sms 'x')
check "variables from the parse strings" "$out" \
    "$(printf 'variable r m «»\nvariable k m «»\nvariable b f «»\nvariable a d «»')"
check "a letter's second type" "$out" '  field %af after «» (no variable of this type: value dropped)'

out=$(wb --parse '%rm %dd' --caption Баланс --time '15.03.2008 12:05' --position 0 --number 2 \
         --display '%C: %r р.' --display '%D %T' --display '%d %r' --display '%S) %r' \
         --display '%r%C' --display '%q!' --display '%G' --display '%r / %S' \
         --sms '123,45 15.03.2008')
check "display strings" "$out" \
    'display «%C: %r р.» -> «Баланс: 123.45 р.» value 123.45' \
    'display «%D %T» -> «15/03 12:05» value 0' \
    'display «%d %r» -> «15/03/2008 123.45» value 123.45' \
    'display «%S) %r» -> «1) 123.45» value 1' \
    'display «%r%C» -> «123.45%C» value 123.45' \
    'display «%q!» -> «!» value 0' \
    'display «%G» -> «3» value 3' \
    'display «%r / %S» -> «123.45 / 1» value 123.45'

# Why a template did not read: the keyword, a missing literal, nothing to read.
out=$(wb --template Op Баланс 'Баланс: %bm р.' --sms 'Ваш баланс 12,50 р.')
check "keyword in other case" "$out" 'template 1 «Op», keyword «Баланс»: not applied' \
    '  keyword «Баланс» does not occur; with other letter case it does, at 4: «баланс» (the keyword'"'"'s case must match)'
out=$(wb --template Op Долг '%bm' --sms 'Ваш баланс 12,50 р.')
check "keyword missing" "$out" '  keyword «Долг» does not occur, in no letter case'
out=$(wb --parse 'Баланс:%bm Кредит:%cm' --sms 'Баланс:10 Долг:5')
check "literal missing explained" "$out" '  no keyword: applies to every SMS' \
    '    «Баланс:» found at 0, read «10» (7..9) -> «10»' \
    '    stopped here: « Кредит:» does not occur from 9 on (« Долг:5»)'
out=$(wb --parse 'Баланс %bm %cm' --sms 'Баланс нет')
check "nothing to read explained" "$out" \
    '    stopped here: «Баланс » found at 0, nothing to read for type m from 7 on («нет»)' '    not reached'
out=$(wb --parse '%nf' --sms "$(printf '9%.0s' {1..60})")
check "too long explained" "$out" '    stopped here: the number from 0 has more than 47 characters: nothing stored'

# The amount found by the text after it.
for sms in 'Pokupka 150.00 RUB, karta *1234' 'Spisanie: 150.00 RUR' '150.00 р., karta *1234'; do
    out=$(wb --template Карта '' '%s<RUB|RUR|р.>' --display '%s руб' --sms "$sms")
    check "amount before a text: $sms" "$out" '  field %s< before «RUB|RUR|р.» after «»' \
        'variable s m «150.00»' 'display «%s руб» -> «150.00 руб» value 150'
done
out=$(wb --parse 'Остаток %s<RUB>' --sms 'Остаток RUB')
check "no amount before the text" "$out" '    stopped here: «Остаток » found at 0, no number stands right before «RUB» from 8 on'

# The amount right after a label, and nothing after other words.
out=$(wb --template D 'Dostupno:' 'Dostupno: %b=' --sms 'Zorkobank: Dostupno: kredit do 300 000 RUB bez spravok!')
check "no amount right after the label" "$out" '  field %b= right after «Dostupno: »' \
    '    stopped here: «Dostupno: » found at 11, no number stands right at 21 («kredit do 300 000 RUB bez spravok!»)' \
    'variable b m «»'
out=$(wb --template D 'Dostupno:' 'Dostupno: %b=' --sms 'Karta *1234: pokupka 1 250,00 RUB. Dostupno: 48 310,55 RUB')
check "amount right after the label" "$out" '    «Dostupno: » found at 35, read «48 310,55» (45..54) -> «48310.55»' \
    'variable b m «48310.55»'

# Cyrillic from a UTF-8 file, with its line end.
sms=$(mktemp)
printf 'Ваш баланс: 1 234,56 руб.\r\n' >"$sms"
out=$(wb --template Связь баланс 'баланс: %bm' --sms-file "Z:${sms//\//\\}")
rm -f "$sms"
check "SMS from a file" "$out" 'variable b m «1234.56»' 'Tmpl «Связь»'

# Learning from a file of examples, and checking the learned templates on other SMS.
here=$(cd "$(dirname "$0")" && pwd)
examples="Z:${here//\//\\}\\learn-examples.tsv"
out=$(wb --learn "$examples")
rc=$?
check "learn" "$out" '# group 7777' \
    "--template 'Dostupno' 'Dostupno:' 'Dostupno: %b='" \
    "--template 'sredstv' 'sredstv:' 'sredstv: %b='" \
    "--template 'Ostatok' 'Ostatok' 'Ostatok %b='" \
    '# group BANK' \
    "--template 'Avl Bal' 'Avl Bal' 'Avl Bal Rs.%b='" \
    '# line 8: cannot cover: no label before or after the value: «12 500»'
[ $rc -eq 1 ] || { echo "FAIL learn: exit code $rc with an example not covered"; failed=1; }
# The teaching simulation on the same file: each SMS counted once, the one without a
# value and the one nothing can anchor said as such.
simulated=$(wb --simulate "$examples" --show)
check "simulate" "$simulated" \
    'senders 2, SMS with a value 6, without 1, value not found 0' \
    'line 8: teach failed: cannot cover: no label before or after the value: 12 500' \
    'failed teaches: 1 cannot cover: no label before or after the value;'
# The learned lines pasted back as arguments.
learned=$(grep -A3 '^# group 7777' <<<"$out" | grep '^--template')
checkfile=$(mktemp)
printf '%s\t%s\t%s\n' \
    7777 '8 000,00' 'Karta *1234: pokupka 10,00 RUB. Dostupno: 8 000,00 RUB' \
    7777 '100.00' 'Dostupno sredstv: 100,00 RUB' \
    7777 '' 'Zorkobank: Dostupno: kredit do 300 000 RUB bez spravok!' \
    7777 '99' 'Popolnenie 5 RUB. Balans 99 RUB' \
    7777 '' 'Ostatok 5 000 RUB v podarok' \
    7777 '7' 'Pokupka 7 RUB. Ostatok 9 RUB' >"$checkfile"
out=$(eval "wb --check \"Z:\${checkfile//\//\\\\}\" $(tr '\n' ' ' <<<"$learned")")
rm -f "$checkfile"
check "check" "$out" \
    $'read 8000.00\t7777 «Karta *1234: pokupka 10,00 RUB. Dostupno: 8 000,00 RUB»' \
    $'read 100.00\t7777 «Dostupno sredstv: 100,00 RUB»' \
    $'read\t7777 «Zorkobank: Dostupno: kredit do 300 000 RUB bez spravok!»' \
    $'unread\t7777 «Popolnenie 5 RUB. Balans 99 RUB»' \
    $'wrong 5000 (want nothing)\t7777 «Ostatok 5 000 RUB v podarok»' \
    $'wrong 9 (want 7)\t7777 «Pokupka 7 RUB. Ostatok 9 RUB»' \
    'total 6: read 3, wrong 2, unread 1'

# A profile file's examples, from the file's own templates and reset set: the sample
# reads all of them; the same SMS given to --check print the same verdicts.
root=$(cd "$here/../.." && pwd)
sample="Z:${root//\//\\}\\device\\sample\\balance.profile"
out=$(wb --check-profile "$sample")
rc=$?
check "check-profile: the sample" "$out" \
    $'read 237.50\texample 1 «Баланс: 237.50 руб.»' \
    $'read 1250.00\texample 3 «Баланс: 1 250.00 руб.»' \
    $'read\texample 4 «Услуга «Баланс» подключена»' \
    'total 4: read 4, wrong 0, unread 0'
[ $rc -eq 0 ] || { echo "FAIL check-profile: exit code $rc for the sample"; failed=1; }
profile=$(mktemp)
cat >"$profile" <<'PROFILE'
saldovik-profile 1
number "7777"
reset "b\"0\""
templates 1
template
  keyword "Ostatok"
  parse "Ostatok %bm"
examples 4
example
  sms "Ostatok 9 RUB"
  value "9"
  variable bm
example
  sms "Balans 99 RUB"
  value "99"
  variable bm
example
  sms "Ostatok 5 000 RUB v podarok"
  value none
  variable bm
example
  sms "Pokupka 7 RUB. Ostatok 9 RUB"
  value "7"
  variable bm
end
PROFILE
out=$(wb --check-profile "Z:${profile//\//\\}")
rc=$?
check "check-profile: failing examples" "$out" \
    $'read 9\texample 1 «Ostatok 9 RUB»' \
    $'unread\texample 2 «Balans 99 RUB»' \
    $'wrong 5000 (want nothing)\texample 3 «Ostatok 5 000 RUB v podarok»' \
    $'wrong 9 (want 7)\texample 4 «Pokupka 7 RUB. Ostatok 9 RUB»' \
    'total 4: read 1, wrong 2, unread 1'
[ $rc -eq 1 ] || { echo "FAIL check-profile: exit code $rc with failing examples"; failed=1; }
checkfile=$(mktemp)
printf '%s\t%s\t%s\n' g 9 'Ostatok 9 RUB' g 99 'Balans 99 RUB' g '' 'Ostatok 5 000 RUB v podarok' \
    g 7 'Pokupka 7 RUB. Ostatok 9 RUB' >"$checkfile"
same=$(wb --check "Z:${checkfile//\//\\}" --zero 'b"0"' --template '' Ostatok 'Ostatok %bm')
rm -f "$checkfile"
[ "$(cut -f1 <<<"$same")" = "$(cut -f1 <<<"$out")" ] ||
    { printf 'FAIL check-profile: other verdicts than --check:\n%s\n%s\n' "$same" "$out"; failed=1; }
# A malformed file: its line and what was expected, a non-zero exit.
sed -i 's/^examples 4$/examples 5/' "$profile"
out=$(wb --check-profile "Z:${profile//\//\\}")
rc=$?
check "check-profile: malformed" "$out" \
    "saldovik parse: Z:${profile//\//\\} line 25: expected «example»: 4 examples of the 5 declared on line 8"
[ $rc -eq 1 ] || { echo "FAIL check-profile: exit code $rc for a malformed file"; failed=1; }
rm -f "$profile"

# Bad arguments: one line of error, the usage, a non-zero exit.
out=$(wb --parse '%bm' --sms x --bogus)
rc=$?
check "bad argument" "$out" 'saldovik parse: unknown argument «--bogus»'
[ $rc -eq 2 ] || { echo "FAIL bad argument: exit code $rc"; failed=1; }

# The user's own profiles stay as they are: the run works on a scratch registry.
key='HKCU\Software\Zarnik\Saldovik\SMS7\Var0'
export WINEPREFIX=$prefix WINEDEBUG=-all
exists() { wine reg query "$1" >/dev/null 2>&1; }
# The outermost key this check creates, removed again at its end.
made='HKCU\Software\Zarnik'
exists "$made" && made+='\Saldovik'
exists "$made" && made+='\SMS7'
if ! exists "$made"; then
    wine reg add "$key" /v Ch /d bm /f >/dev/null 2>&1
    wine reg add "$key" /v WV /d 999 /f >/dev/null 2>&1
    out=$(wb --parse '%bm' --number 7 --sms 'Баланс 5')
    check "scratch registry" "$out" 'variable b m «5»'
    stored=$(wine reg query "$key" /v WV 2>/dev/null | tr -d '\r')
    grep -q 'WV.*REG_SZ.*999' <<<"$stored" || { echo "FAIL the stored profile changed: $stored"; failed=1; }
    wine reg query 'HKCU\Software\SaldovikWorkbench' >/dev/null 2>&1 && {
        echo "FAIL the scratch key was left behind"; failed=1; }
    wine reg delete "$made" /f >/dev/null 2>&1
fi

exit $failed
