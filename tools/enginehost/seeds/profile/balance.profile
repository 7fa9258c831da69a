# The demo operator's balance answer: a Saldovik profile file (see the README, «Profile files»).
saldovik-profile 1
caption "Баланс"
number "000100"
keyword "Баланс"
reset ""
log-file "\\balance_log.txt"
log-line "%D %T %b руб."
screen normal

templates 1
template
  caption "Оператор"
  keyword "Баланс"
  parse "Баланс: %bm руб."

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
  critical 50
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

requests 1
request
  caption "Баланс"
  text "*100#"

examples 4
example
  sms "Баланс: 237.50 руб."
  value "237.50"
  variable bm
example
  sms "Баланс: -12.35 руб."
  value "-12.35"
  variable bm
example
  sms "Баланс: 1 250.00 руб."
  value "1 250.00"
  variable bm
example
  sms "Услуга «Баланс» подключена"
  value none
  variable bm

end
