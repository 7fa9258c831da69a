#!/usr/bin/env python3
"""Writes the development corpus of made-up bank and operator SMS.

Each sender has its own conventions (language, how it writes numbers and the currency,
its card mask, the kinds of message it sends and their wordings); the SMS follow one
another in an order a customer would see (purchases most, then transfers in, cash,
fees, balance answers, codes and adverts between them). Two files come out, one line per
SMS, sender<TAB>value as written<TAB>SMS: amounts.tsv marks the amount that moved,
balances.tsv the balance; an SMS without one has an empty value. Where the value's text
first occurs elsewhere (a balance equal to the amount), it is written N:text.

Usage: make-corpus.py OUTDIR   (deterministic: a fixed seed)
"""
import random
import sys

R = random.Random(20261216)


def group(digits, sep, size=3):
    out = []
    while len(digits) > size:
        out.insert(0, digits[-size:])
        digits = digits[:-size]
    out.insert(0, digits)
    return sep.join(out)


def fmt(value, style):
    """value in kopecks/paise; style names a bank's way of writing money."""
    whole, frac = divmod(value, 100)
    w = str(whole)
    if style == 'ru':        # 1 250,00
        return group(w, ' ') + ',' + '%02d' % frac
    if style == 'ru0':       # 1250,00
        return w + ',' + '%02d' % frac
    if style == 'nb':        # 1 250.00 with a no-break space
        return group(w, '\u00a0') + '.' + '%02d' % frac
    if style == 'dot':       # 1250.00
        return w + '.' + '%02d' % frac
    if style == 'en':        # 1,250.00
        return group(w, ',') + '.' + '%02d' % frac
    if style == 'in':        # 1,25,000.00
        if len(w) > 3:
            head, tail = w[:-3], w[-3:]
            return group(head, ',', 2) + ',' + tail + '.' + '%02d' % frac
        return w + '.' + '%02d' % frac
    if style == 'int':       # 1250 (whole units, as operators write)
        return w
    if style == 'eu':        # 1.250,00
        return group(w, '.') + ',' + '%02d' % frac
    raise ValueError(style)


SHOPS_RU = ['PYATEROCHKA', 'MAGNIT', 'OZON.RU', 'YANDEX*TAXI', 'AZS LUKOIL', 'APTEKA 36.6', 'VKUSVILL',
            'DIXY', 'WILDBERRIES', 'KFC', 'LENTA', 'PEREKRESTOK']
SHOPS_CYR = ['Пятёрочка', 'Магнит', 'Аптека', 'ВкусВилл', 'Лента', 'Перекрёсток', 'АЗС Роснефть']
SHOPS_EN = ['AMAZON', 'SWIGGY', 'ZOMATO', 'FLIPKART', 'BIG BAZAAR', 'UBER', 'IRCTC', 'DMART', 'STARBUCKS',
            'SHELL', 'TESCO', 'CARREFOUR']
NAMES = ['Ivan P.', 'Anna S.', 'Oleg K.', 'Марина В.', 'Сергей Н.', 'RAHUL K', 'PRIYA S', 'JOHN D']


class Bank:
    def __init__(self, sender, money, kinds, start_balance, extras=(), weights=None):
        self.sender = sender
        self.money = money      # number style
        self.kinds = kinds      # name -> list of wordings
        self.balance = start_balance
        self.extras = extras    # texts without values (codes, adverts)
        self.weights = weights or {}


def card():
    return '%04d' % R.randint(1000, 9999)


def when():
    return '%02d:%02d' % (R.randint(0, 23), R.randint(0, 59))


def date(sep='.'):
    return '%02d%s%02d' % (R.randint(1, 28), sep, R.randint(1, 12))


def amount_for(kind):
    if kind in ('fee', 'sms_fee'):
        return R.choice([4900, 5900, 9900, 15000, 2500, 3000])
    if kind in ('salary', 'credit'):
        return R.choice([R.randint(500000, 9000000), R.randint(100000, 600000)])
    if kind == 'cash':
        return R.choice([100000, 200000, 300000, 500000, 1000000, 50000])
    if kind == 'pay_op':    # an operator's top-up
        return R.choice([10000, 20000, 30000, 50000, 15000])
    return R.choice([R.randint(5000, 350000), R.randint(100, 99900), R.randint(100000, 2500000)])


DEBITS = {'purchase', 'cash', 'fee', 'transfer_out', 'sms_fee', 'debit', 'charge'}


def make(bank, kind, wording, mycard):
    """One SMS of a kind: its text, the amount's and the balance's text and place."""
    amt = amount_for(kind)
    if kind in DEBITS:
        if amt > bank.balance:
            amt = max(100, bank.balance // 3)
        bank.balance -= amt
    elif kind not in ('balance', 'none'):
        bank.balance += amt
    if R.random() < 0.04 and kind not in DEBITS and kind not in ('balance', 'none'):
        # A first credit to an empty account: the balance equals the amount.
        bank.balance = amt
    fee = R.choice([3000, 4900, 9900, 15000])
    if '{fee}' in wording:
        bank.balance -= fee
    vals = {
        'amt': fmt(amt, bank.money), 'bal': fmt(bank.balance, bank.money), 'fee': fmt(fee, bank.money),
        'card': mycard, 'time': when(), 'date': date(), 'dslash': date('/'), 'dash': date('-'),
        'shop': R.choice(SHOPS_CYR if any('\u0400' <= c <= '\u04ff' for c in wording) else
                         SHOPS_EN if bank.money in ('en', 'in') else SHOPS_RU),
        'name': R.choice(NAMES), 'ref': str(R.randint(100000000, 999999999)), 'code': str(R.randint(1000, 999999)),
        'limit': fmt(R.choice([3000000, 5000000, 10000000]), bank.money),
        'other': fmt(amount_for('purchase'), bank.money),
    }
    text, pos = '', {}
    i = 0
    while i < len(wording):
        if wording[i] == '{':
            j = wording.index('}', i)
            key = wording[i + 1:j]
            pos.setdefault(key, len(text))
            text += vals[key]
            i = j + 1
        else:
            text += wording[i]
            i += 1

    def mark(key):
        if key not in pos:
            return ''
        v, at = vals[key], pos[key]
        nth, f = 0, -1
        while True:
            f = text.find(v, f + 1)
            nth += 1
            if f == at:
                break
        return v if nth == 1 else '%d:%s' % (nth, v)
    return text, mark('amt'), mark('bal')


BANKS = [
    # Cyrillic, Russian banks
    Bank('Kedrbank', 'ru', {
        'purchase': ['Покупка {amt} р. {shop}. Карта *{card}. Доступно {bal} р.',
                     'Карта *{card} {time} Покупка {amt} р. {shop} Баланс: {bal} р.'],
        'credit': ['Зачисление {amt} р. Карта *{card}. Доступно {bal} р.'],
        'cash': ['Выдача наличных {amt} р. Карта *{card}. Доступно {bal} р.'],
        'transfer_out': ['Перевод {amt} р. получателю {name}. Доступно {bal} р.'],
        'balance': ['Баланс карты *{card}: {bal} р.'],
    }, 3500000, ['Код подтверждения: {code}. Никому не сообщайте.',
                 'Кредит до {limit} р. без справок! Оформите в приложении.']),
    Bank('900', 'ru', {
        'purchase': ['ECMC{card} {time} Покупка {amt}р {shop} Баланс: {bal}р',
                     'MIR-{card} {time} Покупка {amt}р {shop} Баланс: {bal}р'],
        'credit': ['MIR-{card} {time} зачисление {amt}р Баланс: {bal}р',
                   'MIR-{card} {time} Зачисление зарплаты {amt}р Баланс: {bal}р'],
        'transfer_in': ['Перевод {amt}р от {name} Баланс: {bal}р'],
        'cash': ['MIR-{card} {time} Выдача {amt}р ATM 60012345 Баланс: {bal}р'],
        'fee': ['MIR-{card} {time} Оплата услуги Мобильный банк {amt}р Баланс: {bal}р'],
    }, 2000000, ['Пароль: {code}. Не сообщайте его никому.',
                 'Никому не сообщайте код {code} для входа в приложение']),
    Bank('Volgabank', 'ru', {
        'purchase': ['Списание {amt} RUB. Карта *{card}. {shop}. Остаток: {bal} RUB',
                     'Oplata {amt} RUB {shop} karta *{card}. Ostatok {bal} RUB'],
        'credit': ['Поступление {amt} RUB на счет *{card}. Остаток: {bal} RUB'],
        'fee': ['Списана комиссия {amt} RUB за обслуживание. Остаток: {bal} RUB'],
        'balance': ['Остаток на {date}: {bal} RUB'],
    }, 1500000, ['Волгабанк: вклад до 18% годовых. Подробнее на сайте.']),
    Bank('Uralkredit', 'ru0', {
        'purchase': ['*{card} {date} {time} ПОКУПКА {amt} RUR {shop}. Ост. {bal} RUR',
                     '*{card} {date} {time} ОПЛАТА {amt} RUR {shop}. Ост. {bal} RUR'],
        'cash': ['*{card} {date} {time} СНЯТИЕ НАЛ. {amt} RUR. Ост. {bal} RUR'],
        'credit': ['*{card} {date} {time} ЗАЧИСЛЕНИЕ {amt} RUR. Ост. {bal} RUR'],
    }, 4200000, ['Код {code} для входа. Уралкредит']),
    Bank('Zarya', 'ru', {
        'purchase': ['Покупка;Карта *{card};{amt} RUB;{shop};Остаток {bal} RUB',
                     'Покупка;Карта *{card};{amt} RUB;{shop};Доступно {bal} RUB'],
        'credit': ['Зачисление;Счёт *{card};{amt} RUB;Остаток {bal} RUB'],
        'cash': ['Снятие;Карта *{card};{amt} RUB;Остаток {bal} RUB'],
    }, 900000, ['Заря: ваш код {code}']),
    Bank('Tochka24', 'ru', {
        'purchase': ['−{amt} ₽ {shop}, карта ·{card}. Баланс {bal} ₽',
                     '−{amt} ₽ оплата {shop} ·{card}. Баланс {bal} ₽'],
        'credit': ['+{amt} ₽ от {name}. Баланс {bal} ₽', '+{amt} ₽ зарплата. Баланс {bal} ₽'],
        'transfer_out': ['−{amt} ₽ перевод {name}. Баланс {bal} ₽'],
    }, 1200000, ['Код {code}. Никому не говорите его']),
    Bank('Severny', 'ru', {
        'purchase': ['{amt} руб. списано с карты *{card} ({shop}). Остаток {bal} руб.',
                     '{amt} руб. оплата в {shop}, карта *{card}. Остаток {bal} руб.'],
        'credit': ['{amt} руб. зачислено на карту *{card}. Остаток {bal} руб.'],
        'fee': ['{amt} руб. комиссия за СМС. Остаток {bal} руб.'],
    }, 700000, ['Северный банк: кэшбэк до 10% на всё!']),
    # Transliterated Russian
    Bank('MirFin', 'ru', {
        'purchase': ['Karta *{card}: pokupka {amt} RUB {shop}. Dostupno: {bal} RUB',
                     'Karta *{card} {time} pokupka {amt} RUB. Dostupno {bal} RUB'],
        'credit': ['Karta *{card}: zachislenie {amt} RUB. Dostupno: {bal} RUB'],
        'cash': ['Karta *{card}: snyatie {amt} RUB ATM {ref}. Dostupno: {bal} RUB'],
        'balance': ['Dostupno sredstv: {bal} RUB'],
    }, 2500000, ['MirFin: Dostupno: kredit do {limit} RUB bez spravok!', 'Kod: {code}. Nikomu ne soobshchayte']),
    Bank('POLARIS', 'dot', {
        'purchase': ['POKUPKA;KARTA *{card};{amt} RUB;{shop};OSTATOK {bal} RUB'],
        'cash': ['SNYATIE NALICHNYH;KARTA *{card};{amt} RUB;OSTATOK {bal} RUB'],
        'credit': ['ZACHISLENIE;SCHET *{card};{amt} RUB;OSTATOK {bal} RUB'],
        'fee': ['KOMISSIYA;KARTA *{card};{amt} RUB;OSTATOK {bal} RUB'],
    }, 3000000, ['POLARIS: vash kod {code}']),
    Bank('Bereg', 'ru', {
        'purchase': ['{amt} RUB spisano s karty *{card} {shop}. Ostatok {bal} RUB',
                     'Spisano {amt} RUB, karta *{card}, {shop}. Ostatok {bal} RUB'],
        'credit': ['{amt} RUB zachisleno na kartu *{card}. Ostatok {bal} RUB'],
        'transfer_out': ['Perevod {amt} RUB na kartu {name}. Ostatok {bal} RUB'],
    }, 1800000, ['Bereg: kod podtverzhdeniya {code}']),
    Bank('Altyn', 'ru', {
        'purchase': ['Pokupka: {amt} KZT, {shop}, karta *{card}. Balans: {bal} KZT',
                     'Oplata: {amt} KZT, {shop}. Balans: {bal} KZT'],
        'credit': ['Popolnenie: {amt} KZT. Balans: {bal} KZT'],
        'cash': ['Snyatie: {amt} KZT, karta *{card}. Komissiya {fee} KZT. Balans: {bal} KZT'],
    }, 50000000, ['Altyn: vash OTP {code}']),
    Bank('Kapital', 'ru', {
        'purchase': ['Karta *{card} {date} {time} Pokupka {amt} RUB {shop} Ost: {bal} RUB'],
        'cash': ['Karta *{card} {date} {time} Vydacha {amt} RUB Komissiya {fee} RUB Ost: {bal} RUB'],
        'fee': ['Karta *{card} {date} Komissiya {amt} RUB Ost: {bal} RUB'],
        'credit': ['Karta *{card} {date} Postuplenie {amt} RUB Ost: {bal} RUB'],
    }, 2600000, ['Kapital: Kod {code}']),
    # Operators (balances after top-ups and charges, values in whole units or roubles)
    Bank('MTL', 'ru0', {
        'pay_op': ['Баланс пополнен на {amt} р. Баланс: {bal} р.', 'Платеж {amt} р. принят. Баланс {bal} р.'],
        'balance': ['Баланс: {bal} р. Ваш тариф: Смарт', 'Ваш баланс {bal} р.'],
        'charge': ['Списана абонентская плата {amt} р. Баланс {bal} р.'],
    }, 35000, ['Подключите «Безлимит» за 10 р. в день! *111#', 'Код для входа в личный кабинет: {code}']),
    Bank('Beelink', 'ru0', {
        'pay_op': ['На Ваш счет поступил платеж {amt} руб. Баланс {bal} руб.'],
        'balance': ['Баланс {bal} руб.', 'Ваш баланс {bal} руб. Минуты: 350, SMS: 100'],
        'charge': ['Абонентская плата {amt} руб. списана. Баланс {bal} руб.'],
    }, 12000, ['Beelink: скидка 50% на смартфоны!']),
    Bank('Tele5', 'dot', {
        'pay_op': ['Balance topped up by {amt} RUB. Balance: {bal} RUB'],
        'balance': ['Balance: {bal} RUB. Tariff: Black', 'Your balance is {bal} RUB'],
        'charge': ['Monthly fee {amt} RUB charged. Balance: {bal} RUB'],
    }, 25000, ['Tele5: 10 GB free! Send 1 to 555']),
    # English, Indian and world banks
    Bank('AX-HDFCX', 'in', {
        'purchase': ['Rs.{amt} debited from a/c XX{card} on {dslash} to {shop}. Avl Bal Rs.{bal}',
                     'Rs.{amt} spent on card XX{card} at {shop} on {dslash}. Avl Bal Rs.{bal}'],
        'credit': ['Rs.{amt} credited to a/c XX{card} on {dslash}. Avl Bal Rs.{bal}'],
        'cash': ['Rs.{amt} withdrawn at ATM from a/c XX{card} on {dslash}. Avl Bal Rs.{bal}'],
        'balance': ['Avl Bal as of {dslash}: Rs.{bal} in a/c XX{card}'],
    }, 8000000, ['OTP for txn at {shop} is {code}. Do not share.',
                 'Get a personal loan up to Rs.10,00,000 at 10.5%. Apply now!']),
    Bank('VM-ICICX', 'in', {
        'purchase': ['INR {amt} spent on ICICX Card XX{card} on {dash} at {shop}. Avl Lmt: INR {bal}'],
        'credit': ['Acct XX{card} credited with INR {amt} on {dash}. Avl Bal INR {bal}'],
        'debit': ['Acct XX{card} debited with INR {amt} on {dash}; {name} credited. Avl Bal INR {bal}'],
        'balance': ['Your Acct XX{card} balance is INR {bal} as of {dash}'],
    }, 6000000, ['{code} is your OTP. Valid for 5 mins.']),
    Bank('JD-SBIX', 'in', {
        'debit': ['Your A/C XXXXX{card} Debited INR {amt} on {dslash} -Transferred to {name}. Avl Balance INR {bal}'],
        'credit': ['Your A/C XXXXX{card} Credited INR {amt} on {dslash} -Deposit by transfer from {name}. Avl Bal INR {bal}'],
        'cash': ['Dear Customer, INR {amt} withdrawn from A/C XXXXX{card} at ATM. Avl Bal INR {bal}'],
        'purchase': ['INR.{amt} debited from A/C XXXXX{card} for POS txn at {shop}. Avl Bal INR.{bal}'],
    }, 4000000, ['Dear Customer, OTP is {code} for your transaction.']),
    Bank('BZ-AXISX', 'in', {
        'purchase': ['Spent INR {amt} Axisx Card no. XX{card} {dash} {time} {shop} Avl Lmt INR {bal}'],
        'debit': ['INR {amt} debited A/c no. XX{card} {dash} {time} UPI/P2A/{ref}/{name} Not you? Call 18001035577'],
        'credit': ['INR {amt} credited to A/c no. XX{card} on {dash} {time} IST. Info- UPI/{ref}. Avl Bal- INR {bal}'],
    }, 9000000, ['Axisx: Pre-approved loan of INR 5,00,000 for you!']),
    Bank('KOTAKX', 'en', {
        'purchase': ['Sent Rs.{amt} from Kotakx Bank A/c X{card} to {name} on {dash}. UPI Ref {ref}',
                     'Rs.{amt} spent via Kotakx Debit Card XX{card} at {shop} on {dash}. Avl bal: Rs.{bal}'],
        'credit': ['Received Rs.{amt} in your Kotakx Bank A/c X{card} from {name} on {dash}. UPI Ref {ref}'],
        'balance': ['Bal in A/c X{card} as on {dash} is Rs.{bal}'],
    }, 3000000, ['Kotakx: OTP {code} for login']),
    Bank('ChaseX', 'en', {
        'purchase': ['Chasex: A ${amt} transaction was approved at {shop} on card ending {card}.',
                     'Chasex: You made a ${amt} transaction with {shop} on card ending in {card}'],
        'credit': ['Chasex: A direct deposit of ${amt} was posted to account ending {card}.'],
        'balance': ['Chasex: Your account ending {card} balance is ${bal} as of {dslash}.'],
        'debit': ['Chasex: Your ${amt} payment to {name} was sent. Balance ${bal}'],
    }, 500000, ['Chasex: Your one-time code is {code}. Don\'t share it.']),
    Bank('BARCLAYX', 'en', {
        'purchase': ['Barclayx: Card ending {card} used for GBP {amt} at {shop}. Balance GBP {bal}',
                     'Barclayx: £{amt} payment to {shop} approved. Available £{bal}'],
        'credit': ['Barclayx: £{amt} paid in to account ending {card}. Available £{bal}'],
        'fee': ['Barclayx: Overdraft fee £{amt} charged. Available £{bal}'],
    }, 300000, ['Barclayx: Your code is {code}']),
    Bank('EMIRX', 'en', {
        'purchase': ['Purchase of AED {amt} with Debit Card ending {card} at {shop}. Avl Balance is AED {bal}.',
                     'AED {amt} was spent on your card ending {card} at {shop}. Available balance AED {bal}'],
        'cash': ['Cash withdrawal of AED {amt} from card ending {card}. Fee AED {fee}. Avl Balance is AED {bal}.'],
        'credit': ['Your salary of AED {amt} has been credited. Avl Balance is AED {bal}.'],
    }, 2000000, ['{code} is your EMIRX OTP. Never share it.']),
    Bank('KAPITALAZ', 'en', {
        'purchase': ['Kart:*{card} Mebleg:{amt} AZN Tarix:{dash} {time} Obyekt:{shop} Balans:{bal} AZN',
                     'Kart:*{card} Odenish:{amt} AZN {shop} Balans:{bal} AZN'],
        'credit': ['Kart:*{card} Medaxil:{amt} AZN Balans:{bal} AZN'],
        'cash': ['Kart:*{card} Nagd:{amt} AZN Komissiya:{fee} AZN Balans:{bal} AZN'],
    }, 400000, ['Kapitalaz: kod {code}']),
    Bank('PrivatUA', 'ru0', {
        'purchase': ['{amt}UAH Оплата {shop} 4*{card} {time} Бал. {bal}UAH',
                     '{amt}UAH Покупка {shop} 4*{card} Бал. {bal}UAH'],
        'credit': ['{amt}UAH Зачисление 4*{card} {time} Бал. {bal}UAH'],
        'cash': ['{amt}UAH Снятие нал. 4*{card} {time} Бал. {bal}UAH'],
    }, 1500000, ['Пароль {code}. Никому не сообщайте']),
    Bank('NordEU', 'eu', {
        'purchase': ['NordEU: Kartenzahlung {amt} EUR bei {shop}. Kontostand: {bal} EUR',
                     'NordEU: Zahlung -{amt} EUR {shop} Kontostand {bal} EUR'],
        'credit': ['NordEU: Gutschrift +{amt} EUR. Kontostand: {bal} EUR'],
        'fee': ['NordEU: Kontofuehrung -{amt} EUR. Kontostand {bal} EUR'],
    }, 500000, ['NordEU: Ihr TAN lautet {code}']),
    Bank('GULFX', 'en', {
        'purchase': ['Dear Customer, your card ending {card} was used for USD {amt} at {shop} (Ref {ref}). Bal: USD {bal}',
                     'Card {card}: USD {amt} at {shop} | Bal USD {bal}'],
        'cash': ['Card {card}: ATM USD {amt} | Fee USD {fee} | Bal USD {bal}'],
        'credit': ['Acc {card}: credit USD {amt} | Bal USD {bal}'],
    }, 800000, ['GULFX: OTP {code}']),
    Bank('Sovcom2', 'ru', {
        'purchase': ['Оплата {amt} ₽ ({shop}) по карте *{card}. Доступно {bal} ₽',
                     '💳 *{card} Покупка {amt} ₽ {shop}. Доступно {bal} ₽'],
        'credit': ['💰 Пополнение {amt} ₽. Доступно {bal} ₽'],
        'transfer_out': ['Перевод {amt} ₽ по номеру телефона. Доступно {bal} ₽'],
    }, 1100000, ['Ваш код: {code}. Никому его не сообщайте']),
]

KIND_WEIGHTS = {'purchase': 6, 'credit': 2, 'cash': 2, 'transfer_out': 2, 'transfer_in': 2, 'fee': 1, 'balance': 2,
                'debit': 3, 'pay_op': 3, 'charge': 2, 'salary': 1}


def main(outdir):
    amounts, balances = [], []
    for bank in BANKS:
        mycard = card()
        n = R.randint(14, 20)
        kinds = list(bank.kinds)
        for i in range(n):
            if bank.extras and R.random() < 0.12:
                wording = R.choice(bank.extras)
                text, _, _ = make(bank, 'none', wording, mycard)
                amounts.append((bank.sender, '', text))
                balances.append((bank.sender, '', text))
                continue
            kind = R.choices(kinds, [KIND_WEIGHTS.get(k, 1) for k in kinds])[0]
            wording = R.choice(bank.kinds[kind])
            text, amt, bal = make(bank, kind, wording, mycard)
            amounts.append((bank.sender, amt, text))
            balances.append((bank.sender, bal, text))
    header = '# sender\tvalue as written (N:text: its N-th occurrence; empty: none)\tSMS\n'
    for name, rows in (('amounts.tsv', amounts), ('balances.tsv', balances)):
        with open('%s/%s' % (outdir, name), 'w', encoding='utf-8') as f:
            f.write(header)
            for r in rows:
                f.write('\t'.join(r) + '\n')


if __name__ == '__main__':
    main(sys.argv[1])
