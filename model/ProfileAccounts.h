// Several cards of one sender: the account an SMS names against those its profile was
// taught on, and the profile of its own that one account gets («Отдельный счёт»).
#pragma once
#include <windows.h>

#include "AccountMark.h"

class CProfile;

// The account `sms` names when it is none of those the profile's taught examples name:
// true with its mark, and in `taught` the mark of the first example that names one. False
// when the SMS names no account, no example names one, or one of them names this one.
bool NewAccountOf(const CProfile& profile, const WCHAR* sms, AccountMark& mark, AccountMark& taught);

// Makes `out` the profile of one account of `from`: its number, templates, reset set,
// display items, icon, log line and taught examples; the account's mark as its keyword,
// taken only together with the number (Both); named by `from`'s name and the mark
// («Zorkobank *4411»); a display item showing that name drawn larger than the usual size
// comes down to it, so that the value after the longer name stays on the screen. The log
// file stays `from`'s alone: two cards' lines would mix.
void MakeAccountProfile(const CProfile& from, const AccountMark& mark, CProfile& out);
