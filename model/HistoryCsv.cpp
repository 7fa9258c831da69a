/*
 * Renders a profile's stored SMS as CSV text, a header line followed by one line per SMS.
 * HistoryCsv sorts a copy of the list, hands each SMS to one HistoryReader and writes the fields
 * in the header's order, so a column added to one must be added to the other. Texts pass through
 * AppendCsvField for quoting and formula marking; times come from IsoTime with an offset from the
 * caller's function, whose signature LocalOffsetAt fits.
 */
#include "HistoryCsv.h"

#include "BalanceHistory.h"
#include "Clock.h"
#include "Reading.h"
#include "Utf8Encode.h"

#include <cstdio>
#include <cwchar>

namespace {

const char kBom[] = "\xEF\xBB\xBF";

// A sender that is a phone number (+ and digits) is no formula.
bool IsPhoneNumber(const WCHAR* text, size_t length)
{
    // At least one digit must follow, so a lone + still counts as a formula.
    if (length < 2 || text[0] != L'+')
        return false;
    for (size_t i = 1; i < length; ++i)
        if (text[i] < L'0' || text[i] > L'9')
            return false;
    return true;
}

void AppendHeader(std::string& out, const WCHAR* text)
{
    AppendCsvField(out, text, wcslen(text), true);
}

}  // namespace

void AppendCsvField(std::string& out, const WCHAR* text, size_t length, bool plain)
{
    bool quote = false;
    for (size_t i = 0; i < length && !quote; ++i)
        quote = text[i] == L',' || text[i] == L'"' || text[i] == L'\r' || text[i] == L'\n';
    // text[0] is tested before wcschr because wcschr also finds the terminator, so a leading NUL
    // would pass for a formula character.
    const bool formula = !plain && length > 0 && text[0] && wcschr(L"=+-@\t\r", text[0]) && !IsPhoneNumber(text, length);
    if (quote)
        out += '"';
    // The apostrophe goes inside the quotes, as the first character of the content: =1,2 becomes
    // "'=1,2".
    if (formula)
        out += '\'';
    size_t from = 0;
    for (size_t i = 0; i < length; ++i)
        if (text[i] == L'"') {
            // Copies the run up to and including the quote, then adds its double: a"b gives a""
            // and then b. Cutting only at quotes keeps surrogate pairs whole for the conversion.
            AppendUtf16AsUtf8(out, text + from, i + 1 - from);
            out += '"';
            from = i + 1;
        }
    AppendUtf16AsUtf8(out, text + from, length - from);
    if (quote)
        out += '"';
}

std::string IsoTime(unsigned long long utc, long offsetMinutes)
{
    // Signed arithmetic, so a negative offset on a very early time ends at 0 instead of wrapping.
    const long long local = static_cast<long long>(utc) + static_cast<long long>(offsetMinutes) * 600000000LL;
    const FILETIME ft = TicksFileTime(static_cast<unsigned long long>(local > 0 ? local : 0));
    SYSTEMTIME st = {};
    if (!utc || !FileTimeToSystemTime(&ft, &st))
        return std::string();
    // The sign is printed separately, as both division and remainder would carry it: -210 gives
    // -03:30.
    const long offset = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    char text[40];
    snprintf(text, sizeof(text), "%04u-%02u-%02uT%02u:%02u:%02u%c%02ld:%02ld", st.wYear, st.wMonth, st.wDay,
             st.wHour, st.wMinute, st.wSecond, offsetMinutes < 0 ? '-' : '+', offset / 60, offset % 60);
    return text;
}

// Converts to local clock time, turns that back into ticks as though it were UTC, and subtracts
// utc. A failed conversion gives 0.
long LocalOffsetAt(unsigned long long utc)
{
    const FILETIME ft = TicksFileTime(utc);
    SYSTEMTIME universal, local;
    FILETIME back;
    if (!FileTimeToSystemTime(&ft, &universal) || !SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local)
        || !SystemTimeToFileTime(&local, &back))
        return 0;
    const long long difference = static_cast<long long>(FileTimeTicks(back)) - static_cast<long long>(utc);
    return static_cast<long>(difference / 600000000LL);
}

std::string HistoryCsv(const CProfile& profile, const std::vector<StoredSms>& sms,
                       long (*offsetAt)(unsigned long long utc))
{
    const HistoryReader reader(profile);
    std::string out = kBom;
    AppendHeader(out, L"Отправлено");
    out += ',';
    AppendHeader(out, L"Отправитель");
    for (const HistoryVariable& v : reader.Variables()) {
        out += ',';
        // The letter is a single character without a terminator, hence the explicit length 1.
        AppendCsvField(out, &v.letter, 1, true);
    }
    out += ',';
    AppendHeader(out, L"Шаблон");
    out += ',';
    AppendHeader(out, L"Текст");
    out += "\r\n";

    std::vector<StoredSms> ordered(sms);
    SortOldestFirst(ordered);
    for (const StoredSms& s : ordered) {
        const KeptReading r = reader.Read(s);
        const unsigned long long sent = SentOrReceived(s.Sent, s.Time);
        // The offset is asked for per SMS, so rows on either side of a clock change can carry
        // different ones.
        out += IsoTime(sent, offsetAt(sent));
        out += ',';
        AppendCsvField(out, s.Sender, wcsnlen(s.Sender, _countof(s.Sender)), false);
        // Values are matched to the header's columns by index alone, so r.values has to follow the
        // order of reader.Variables().
        for (size_t i = 0; i < r.values.size(); ++i) {
            // Numbers, dates and times are the scanners' own; a text or a word is the SMS's.
            const WCHAR type = reader.Variables()[i].type;
            // Without this exemption an amount such as -12.35 would get an apostrophe for its
            // leading minus and stop being a number in the spreadsheet.
            const bool scanned = type == L'm' || type == L'f' || type == L'd' || type == L't';
            out += ',';
            AppendCsvField(out, r.values[i].c_str(), r.values[i].size(), scanned);
        }
        out += ',';
        const std::wstring decided = reader.TemplateCaption(r.decided);
        AppendCsvField(out, decided.c_str(), decided.size(), false);
        out += ',';
        // The whole text where the store kept it, as the SMS came.
        const std::wstring& whole = s.Whole;
        if (!whole.empty())
            AppendCsvField(out, whole.c_str(), whole.size(), false);
        else
            AppendCsvField(out, s.Text, wcsnlen(s.Text, _countof(s.Text)), false);
        out += "\r\n";
    }
    return out;
}
