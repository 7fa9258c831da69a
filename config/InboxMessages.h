// The SMS the configuration program teaches from: the inbox (SMS no profile took) and a
// profile's own folder, read from the message store newest first, in the Today item's
// order (SortNewestFirst). Each text is kept to what the engine reads of an SMS (its
// first 259 characters), and whole for the eye.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "StoredSms.h"

// Every SMS of the inbox itself (not of the profile folders under it), newest first.
// False when the store cannot be read.
bool ReadInboxSms(std::vector<StoredSms>& out);

// The SMS of the profile's folder (named by its caption) and the inbox SMS from its
// number, newest first: one walk of each folder.
bool ReadProfileSms(const WCHAR* capt, const WCHAR* numb, std::vector<StoredSms>& out);

// The start of an SMS for a list row: when it was sent (received, when the network gave
// no time), "16/12 09:41", into `when`: the time the lists are ordered by.
void FormatSmsTime(const StoredSms& sms, WCHAR (&when)[32]);

// Moves the SMS of the inbox itself from `sender` that take(text) accepts into the profile
// folder `capt` (made when missing), oldest first, leaving at most histSave there (0: no
// limit). The number moved; -1 when the store cannot be reached.
int MoveInboxSms(const WCHAR* capt, const WCHAR* sender, int histSave, const std::function<bool(const WCHAR*)>& take);
// The same from the profile folder `from` (named by its caption) instead of the inbox.
int MoveFolderSms(const WCHAR* from, const WCHAR* capt, const WCHAR* sender, int histSave,
                  const std::function<bool(const WCHAR*)>& take);
