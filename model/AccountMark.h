// The card or account a bank's SMS names («Karta *4411», «a/c XX5522», «карта *4411»,
// «счёт …1234», «MIR-4411», «VISA4411»), so that each card of one sender can keep a
// profile of its own, keyed by that mark.
#pragma once
#include <cstddef>

#include "EngineServices.h"

// A mark as the SMS writes it, short enough to be a profile's keyword.
#define ACCOUNT_MARK_CHARS 32

struct AccountMark {
    size_t start;   // where it stands in the SMS
    size_t length;  // characters; fewer than ACCOUNT_MARK_CHARS
    Utf16 text[ACCOUNT_MARK_CHARS];  // the mark as written: «*4411», «XX5522», «MIR-4411»
    Utf16 digits[8];                 // the account's own digits, at most the last 6: «4411»
};

// The first card or account mark among the first `length` characters of sms:
// - a mask before the last digits: «*4411», «****4411», «XX5522», «..1234», «…1234»
//   (4 to 6 digits; X, dots or a lone * only as a mask, never a USSD code such as «*100#»);
// - a payment system glued to them: «MIR-4411», «VISA4411», «Visa 4411» (4 digits);
// - after a word for a card or an account («карта», «счёт», «сч.», «karta», «schet»,
//   «card», «a/c», «acct»), a mask with 2 to 6 digits («card x44»), or exactly 4 bare
//   digits, which are then marked with the word («Karta 4411»).
// Digits going on as an amount («4411,00», «4411 RUB»), a time or a phone number are no
// mark. False when the SMS names none.
bool FindAccountMark(const Utf16* sms, size_t length, AccountMark& out);

// Whether two marks name the same account: the shorter digits end the longer («*4411»,
// «MIR-4411» and «XXXX004411» are one card).
bool SameAccount(const AccountMark& a, const AccountMark& b);
