// A balance's history: the kept SMS of a profile, each read by the one reading of the
// model (ReadSms), as points over the time each SMS was sent, and as a spreadsheet's rows.
// An SMS the profile does not read is a gap in the line, never a zero; an SMS that holds
// no value (an advert, a code) or none of the charted variable is no point at all.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "Profile.h"
#include "StoredSms.h"

// One kept SMS as the profile reads it, from no values: what a row shows is what this SMS
// itself holds, never a value left by another.
struct KeptReading {
    int state;               // SmsReadingState
    int decided;             // the template that applied last; -1: none
    std::vector<std::wstring> values;  // one per variable of HistoryVariables, "" when none
};

// The variables a history shows: one per letter of the profile's parse strings, in their
// order, each with the type of its first field (as ReadSms runs them).
struct HistoryVariable {
    WCHAR letter;
    WCHAR type;
};

// A profile's definition as the history reads it: its templates, reset set, variables
// (without values), examples and display items, copied so the caller's stays as it is.
class HistoryReader {
public:
    explicit HistoryReader(const CProfile& profile);
    HistoryReader(const HistoryReader&) = delete;
    HistoryReader& operator=(const HistoryReader&) = delete;

    const std::vector<HistoryVariable>& Variables() const { return m_vars; }
    // The caption of template t ("" when there is none such).
    std::wstring TemplateCaption(int t) const;
    KeptReading Read(const StoredSms& sms) const;
    const CProfile& Profile() const { return m_profile; }

private:
    CProfile m_profile;
    std::vector<HistoryVariable> m_vars;
};

// The variable a chart draws: the first money variable (type m), else the first number
// (type f); 0 when the profile has neither.
WCHAR ChartVariable(const CProfile& profile);

// The critical value of the display item that judges `letter` (whose first numeric escape
// is %letter) and has one; 0 when none.
float ChartCritical(const CProfile& profile, WCHAR letter);

struct HistoryPoint {
    unsigned long long sent;  // UTC FILETIME ticks: sent, else received
    bool gap;                 // an SMS the profile did not read
    double value;
    WCHAR text[48];           // the value as the SMS wrote it (as scanned)
};

struct BalanceHistory {
    WCHAR letter = 0;                 // the variable drawn; 0: none
    float critical = 0;               // 0: none
    std::vector<HistoryPoint> points;  // oldest first
    int values = 0;                   // points that are no gap
    int first = -1, last = -1;        // indices into points of the first and last value
    int min = -1, max = -1;           // ... of the lowest and highest (the earliest of equals)
};

// Reads every kept SMS (in any order) into the history of the chart variable.
void BuildBalanceHistory(const CProfile& profile, const std::vector<StoredSms>& sms, BalanceHistory& out);

// Orders SMS oldest first by the time they were sent: the reverse of SortNewestFirst.
void SortOldestFirst(std::vector<StoredSms>& sms);
