// One SMS as the message store holds it, kept to what the engine reads of it.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

// The longest SMS text kept whole: more than any joined SMS of the networks.
const size_t SMS_WHOLE_CHARS = 4096;

struct StoredSms {
    WCHAR Sender[32];  // the sender's number (address)
    WCHAR Name[32];    // the sender as the store names it
    WCHAR Text[260];   // the first 259 characters
    FILETIME Time;     // received
    FILETIME Sent;     // sent, as the network gave it; zero when it gave none
    bool Filed;        // in a profile's folder, where the Today item reads it (not the inbox)
    std::wstring Whole;  // the whole text (at most SMS_WHOLE_CHARS), of which Text is the start
    std::vector<BYTE> EntryId;  // the store's id of the message, to move or delete it
};
