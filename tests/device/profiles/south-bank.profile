# A made-up bank's deposit: its balance after each payment in (a profile file, see the README).
saldovik-profile 1
caption "Вклад Юг"
number "YUGBANK"
keyword ""
reset ""
log-file ""
log-line ""
screen normal

templates 1
template
  caption "Пополнение"
  keyword "Остаток"
  parse "Остаток: %bm руб."

items 2
item
  text "%b руб."
  font "Tahoma"
  size 15
  bold yes
  italic no
  smooth yes
  theme-colour yes
  colour #FFFFFF
  critical 0
  critical-colour #FF0000
  x 24
  y 1
  stale-hours 0
  stale-colour #808080
  alert no
item
  text "%D %T"
  font "Tahoma"
  size 11
  bold no
  italic no
  smooth yes
  theme-colour yes
  colour #FFFFFF
  critical 0
  critical-colour #FF0000
  x 24
  y 18
  stale-hours 0
  stale-colour #808080
  alert no

requests 0

examples 2
example
  sms "Пополнение 5 000.00 руб. Остаток: 80 000.00 руб."
  value "80 000.00"
  variable bm
example
  sms "Проценты 312.50 руб. Остаток: 80 312.50 руб."
  value "80 312.50"
  variable bm

end
