# A made-up bank's card: its balance after each purchase (a profile file, see the README).
saldovik-profile 1
caption "Карта Север"
number "SEVERBANK"
keyword ""
reset ""
log-file ""
log-line ""
screen normal

templates 1
template
  caption "Покупка"
  keyword "Доступно"
  parse "Доступно: %bm р."

items 2
item
  text "%b р."
  font "Tahoma"
  size 15
  bold yes
  italic no
  smooth yes
  theme-colour yes
  colour #FFFFFF
  critical 1000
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
  sms "Покупка 500.00 р. Доступно: 12 345.67 р."
  value "12 345.67"
  variable bm
example
  sms "Зачисление 1 000.00 р. Доступно: 13 345.67 р."
  value "13 345.67"
  variable bm

end
