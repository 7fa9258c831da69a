// A prepared SMS the user sends from the Today item's menu (key Req<k>).
#pragma once
#include <windows.h>

struct CRequest {
    WCHAR Capt[32];  // menu entry
    WCHAR Numb[32];  // recipient
    WCHAR Text[32];  // the SMS text, at most 31 characters
};
