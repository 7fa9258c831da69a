#include "BalanceHistory.h"

#include "Clock.h"
#include "DisplayFormat.h"
#include "ParseString.h"
#include "Reading.h"
#include "Strings.h"

#include <algorithm>

namespace {

// One variable per letter of the parse strings, with the type of its first field: the
// variables ReadSms runs, in its order.
std::vector<HistoryVariable> TemplateVariables(const CProfile& profile)
{
    std::vector<HistoryVariable> vars;
    for (int t = 0; t < profile.Templates.GetCount(); ++t) {
        const CParseTemplate& tpl = profile.Templates[t];
        ForEachVariableField(tpl.Text, BoundedLength(tpl.Text, _countof(tpl.Text) - 1), [&](WCHAR letter, WCHAR type) {
            for (const HistoryVariable& v : vars)
                if (v.letter == letter)
                    return;
            vars.push_back({ letter, type });
        });
    }
    return vars;
}

// The escape the critical value of a display string judges: its first numeric one (%G,
// %S, %^x, or a variable of type m or f). Returns the variable's letter for a plain %x,
// else 0.
WCHAR FirstNumericVariable(const CDisplayItem& item, const std::vector<HistoryVariable>& vars)
{
    const WCHAR* p = item.Capt;
    const WCHAR* end = item.Capt + BoundedLength(item.Capt, _countof(item.Capt));
    while (p < end) {
        if (*p != L'%' || p + 1 >= end) {
            ++p;
            continue;
        }
        const WCHAR x = p[1];
        if (x == L'^' || x == L'G' || x == L'S')
            return 0;
        if (!IsBuiltInEscape(x))
            for (const HistoryVariable& v : vars)
                if (v.letter == x && (v.type == L'm' || v.type == L'f'))
                    return x;
        // The character after an escape is copied as it stands, even a %.
        p += 3;
    }
    return 0;
}

}  // namespace

HistoryReader::HistoryReader(const CProfile& profile) : m_vars(TemplateVariables(profile))
{
    wcscpy(m_profile.Capt, profile.Capt);
    wcscpy(m_profile.Zero, profile.Zero);
    for (int k = 0; k < profile.Templates.GetCount(); ++k)
        m_profile.Templates.Append(profile.Templates[k]);
    for (int k = 0; k < profile.Examples.GetCount(); ++k)
        m_profile.Examples.Append(profile.Examples[k]);
    for (int k = 0; k < profile.DisplayItems.GetCount(); ++k)
        m_profile.DisplayItems.Append(profile.DisplayItems[k]);
    // Every SMS is read from no values, so what it shows is its own.
    for (int k = 0; k < profile.Variables.GetCount(); ++k) {
        CVariable v = profile.Variables[k];
        v.WV[0] = 0;
        v.PV[0] = 0;
        m_profile.Variables.Append(v);
    }
}

std::wstring HistoryReader::TemplateCaption(int t) const
{
    if (t < 0 || t >= m_profile.Templates.GetCount())
        return std::wstring();
    const CParseTemplate& tpl = m_profile.Templates[t];
    return std::wstring(tpl.Capt, BoundedLength(tpl.Capt, _countof(tpl.Capt)));
}

KeptReading HistoryReader::Read(const StoredSms& sms) const
{
    std::vector<RunVariable> run;
    RunRecord record = {};
    KeptReading out;
    out.state = ReadSms(m_profile, sms.Text, nullptr, &run, &record).state;
    out.decided = record.lastApplied;
    out.values.resize(m_vars.size());
    if (!CountsAsRead(out.state))
        return out;  // what a run made of an SMS it does not read is nobody's value
    for (size_t i = 0; i < m_vars.size(); ++i)
        for (const RunVariable& v : run)
            if (v.letter == m_vars[i].letter) {
                out.values[i].assign(v.value, BoundedLength(v.value, PARSE_VALUE_CHARS));
                break;
            }
    return out;
}

WCHAR ChartVariable(const CProfile& profile)
{
    const std::vector<HistoryVariable> vars = TemplateVariables(profile);
    for (const WCHAR type : { L'm', L'f' })
        for (const HistoryVariable& v : vars)
            if (v.type == type)
                return v.letter;
    return 0;
}

float ChartCritical(const CProfile& profile, WCHAR letter)
{
    const std::vector<HistoryVariable> vars = TemplateVariables(profile);
    for (int k = 0; letter && k < profile.DisplayItems.GetCount(); ++k) {
        const CDisplayItem& item = profile.DisplayItems[k];
        if (item.CrV != 0 && FirstNumericVariable(item, vars) == letter)
            return item.CrV;
    }
    return 0;
}

void SortOldestFirst(std::vector<StoredSms>& sms)
{
    SortNewestFirst(sms);
    std::reverse(sms.begin(), sms.end());
}

void BuildBalanceHistory(const CProfile& profile, const std::vector<StoredSms>& sms, BalanceHistory& out)
{
    out = BalanceHistory();
    out.letter = ChartVariable(profile);
    out.critical = ChartCritical(profile, out.letter);
    if (!out.letter)
        return;
    const HistoryReader reader(profile);
    // The same variables as ChartVariable looked through: the letter is among them.
    size_t column = 0;
    while (column + 1 < reader.Variables().size() && reader.Variables()[column].letter != out.letter)
        ++column;
    std::vector<StoredSms> ordered(sms);
    SortOldestFirst(ordered);
    out.points.reserve(ordered.size());
    for (const StoredSms& s : ordered) {
        const KeptReading r = reader.Read(s);
        HistoryPoint p = {};
        p.sent = SentOrReceived(s.Sent, s.Time);
        if (!CountsAsRead(r.state)) {
            p.gap = true;
        } else {
            // An SMS that holds no value, or none of this variable, is no point.
            const std::wstring& text = r.values[column];
            int decimals = 0;
            const DisplayText shown = { text.c_str(), text.size() };
            if (text.empty() || !ReadAmount(shown, p.value, decimals))
                continue;
            CopyWholeChars(p.text, _countof(p.text), text.c_str());
        }
        out.points.push_back(p);
        if (p.gap)
            continue;
        const int at = static_cast<int>(out.points.size()) - 1;
        if (out.first < 0)
            out.first = at;
        out.last = at;
        if (out.min < 0 || p.value < out.points[out.min].value)
            out.min = at;
        if (out.max < 0 || p.value > out.points[out.max].value)
            out.max = at;
        ++out.values;
    }
}
