// A profile's kept SMS as a spreadsheet file: CSV as RFC 4180 has it (fields separated by
// commas, records by CR LF; a field with a comma, a quote, CR or LF quoted, its quotes
// doubled), in UTF-8 after a byte-order mark so that spreadsheets read the Cyrillic.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "Profile.h"
#include "StoredSms.h"

// One field appended (no separator). A text from a stranger that a spreadsheet would take
// for a formula (its first character = + - @, a tab or CR) is kept as text by an
// apostrophe before it; `plain` fields (values, times) are written as they are.
void AppendCsvField(std::string& out, const WCHAR* text, size_t length, bool plain);

// A time (UTC FILETIME ticks) as ISO 8601 local time with its offset from UTC:
// "2026-12-16T09:41:00+03:00". offsetMinutes: local minus UTC.
std::string IsoTime(unsigned long long utc, long offsetMinutes);
// Local minus UTC at a time (UTC FILETIME ticks), in minutes, as the device's time zone has
// it then (summer time included).
long LocalOffsetAt(unsigned long long utc);

// The file: a header (sent, sender, one column per variable named by its letter, the
// template that decided, the text), then one record per SMS, oldest first by sent time,
// each time with the offset offsetAt gives for it.
std::string HistoryCsv(const CProfile& profile, const std::vector<StoredSms>& sms,
                       long (*offsetAt)(unsigned long long utc));
