// One SMS as the message store holds it, kept to what the engine reads of it.
#pragma once
#include <windows.h>

struct StoredSms {
    WCHAR Sender[32];  // the sender's number (address)
    WCHAR Name[32];    // the sender as the store names it
    WCHAR Text[260];   // the first 259 characters
    FILETIME Time;     // received
    FILETIME Sent;     // sent, as the network gave it; zero when it gave none
    bool Filed;        // in a profile's folder, where the Today item reads it (not the inbox)
};
