// What a profile's templates, run as the engine runs them, make of SMS: per SMS whether
// it is read (the last applied template stored a value; for a taught SMS, the taught
// value, or nothing for one taught as holding none), and over a profile's SMS the count
// read. Also the values a whole run leaves, for the template dialog's result row.
#pragma once
#include <windows.h>

#include <vector>

#include "InboxMessages.h"
#include "Profile.h"

enum SmsReadingState {
    READING_READ = 0,
    READING_UNREAD,  // no template applied, or the last applied stored nothing
    READING_WRONG,   // a taught SMS read to another value than its mark (or to one where none is)
};

struct SmsReading {
    int state;             // SmsReadingState
    WCHAR value[48];       // what the last applied template stored first ("" when nothing)
};

// The profile's templates and reset set over one SMS text (its first 259 characters).
SmsReading ReadSms(const CProfile& profile, const WCHAR* text);

struct ProfileCoverage {
    int total = 0;
    int read = 0;
    std::vector<int> notRead;  // indices into the SMS list, in its order
};

// ReadSms over every SMS of the list.
void MeasureCoverage(const CProfile& profile, const std::vector<StoredSms>& sms, ProfileCoverage& out);

// What the whole run of the profile's templates (with `extra` after them when it is not
// one of them) leaves in the variables, starting from the values last saved:
// "b=48310.55 (Остаток)"; the template named is the last applied.
void ExplainProfileRun(const CProfile& profile, const CParseTemplate* extra, const WCHAR* sms, size_t smsCapacity,
                       WCHAR (&out)[260]);

// What one template alone takes from an SMS text, short: "b=48310.55" (its first value),
// "" when it takes nothing.
void TemplateReads(const CParseTemplate& tpl, const WCHAR* sms, size_t smsCapacity, WCHAR (&out)[64]);
