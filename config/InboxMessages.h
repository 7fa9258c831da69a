// The SMS the configuration program teaches from: the inbox (SMS no profile took) and a
// profile's own folder, read from the message store newest first. Each text is kept to
// what the engine reads of an SMS (its first 259 characters).
#pragma once
#include <windows.h>

#include <vector>

struct StoredSms {
    WCHAR Sender[32];
    WCHAR Text[260];
    FILETIME Time;
};

// Every SMS of the inbox itself (not of the profile folders under it), newest first.
// False when the store cannot be read.
bool ReadInboxSms(std::vector<StoredSms>& out);

// The SMS of the profile's folder (named by its caption) and the inbox SMS from its
// number, newest first: one walk of each folder.
bool ReadProfileSms(const WCHAR* capt, const WCHAR* numb, std::vector<StoredSms>& out);

// The start of an SMS for a list row: "16/12 09:41" into `when`.
void FormatSmsTime(const FILETIME& time, WCHAR (&when)[32]);
