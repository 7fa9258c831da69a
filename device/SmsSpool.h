// The spool of incoming SMS: the device's SMS network (or a control command) puts each
// received message here; the messaging service takes them out in arrival order.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#define SMS_SPOOL_DIR        L"C:\\Handheld\\SmsSpool"
#define SMS_SPOOL_WAKE_EVENT L"HandheldSmsSpoolWake"

struct SpooledSms {
    std::wstring sender;  // the number as the network gives it
    std::wstring text;    // any UTF-16 content
    FILETIME received;    // UTC, when the spool accepted it
    FILETIME sent;        // UTC, when the sender's network says it was sent
};

// One entry of the spool: its arrival number and its file name.
struct SpoolEntry {
    ULONGLONG number;
    std::wstring file;
};

// Accepts an SMS: written whole under ".incoming", then renamed into the spool, where
// the service sees it; wakes the service. FALSE when it could not be accepted.
// sent: the network's sent time; nullptr for the time of acceptance.
BOOL SpoolIncomingSms(const std::wstring& sender, const std::wstring& text, const FILETIME* sent = nullptr);
// TRUE once the spool holds nothing: every accepted SMS has been filed and offered to
// the rule clients. FALSE when the time-out passes first.
BOOL WaitSpoolDrained(DWORD timeoutMs);

// The entries in arrival order (accepted, being filed, interrupted).
std::vector<SpoolEntry> ListSpool();
bool ReadSpooledSms(const std::wstring& path, SpooledSms& sms);
