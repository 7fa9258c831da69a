// The SMS the configuration program teaches from: the inbox (SMS no profile took) and a
// profile's own folder, read from the message store newest first. Each text is kept to
// what the engine reads of an SMS (its first 259 characters), and whole for the eye.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// The longest SMS text kept whole: more than any joined SMS of the networks.
const size_t SMS_WHOLE_CHARS = 4096;

struct StoredSms {
    WCHAR Sender[32];
    WCHAR Text[260];
    FILETIME Time;
    std::wstring Whole;  // the whole text (at most SMS_WHOLE_CHARS), of which Text is the start
};

// Every SMS of the inbox itself (not of the profile folders under it), newest first.
// False when the store cannot be read.
bool ReadInboxSms(std::vector<StoredSms>& out);

// The SMS of the profile's folder (named by its caption) and the inbox SMS from its
// number, newest first: one walk of each folder.
bool ReadProfileSms(const WCHAR* capt, const WCHAR* numb, std::vector<StoredSms>& out);

// Moves the SMS of the inbox itself from `sender` that take(text) accepts into the profile
// folder `capt` (made when missing), oldest first, leaving at most histSave there (0: no
// limit). The number moved; -1 when the store cannot be reached.
int MoveInboxSms(const WCHAR* capt, const WCHAR* sender, int histSave, const std::function<bool(const WCHAR*)>& take);

// The start of an SMS for a list row: "16/12 09:41" into `when`.
void FormatSmsTime(const FILETIME& time, WCHAR (&when)[32]);
