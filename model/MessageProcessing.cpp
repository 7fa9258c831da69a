#include "Profile.h"

#include "LogWriter.h"
#include "ParseString.h"
#include "Settings.h"

#include <cwchar>

namespace {

// Stores a scanned value into the first variable of the same letter and type; a value
// without such a variable is dropped.
class VariableSink : public IValueSink {
public:
    explicit VariableSink(CRecordArray<CVariable>& vars) : m_vars(vars) {}
    void Store(Utf16 letter, Utf16 type, const Utf16* value) override
    {
        for (int i = 0; i < m_vars.GetCount(); ++i) {
            CVariable& v = m_vars[i];
            if (v.Ch[0] == letter && v.Ch[1] == type) {
                wcsncpy(v.WV, value, _countof(v.WV) - 1);
                v.WV[_countof(v.WV) - 1] = 0;
                return;
            }
        }
    }

private:
    CRecordArray<CVariable>& m_vars;
};

}  // namespace

void CProfile::ParseMessage()
{
    const size_t smsLength = BoundedLength(SMS, _countof(SMS));
    if (smsLength == 0 || Templates.GetCount() == 0)
        return;

    // The reset set: letters, then optionally a value between double quotes.
    const size_t zeroLength = BoundedLength(Zero, _countof(Zero));
    const WCHAR* quote = wmemchr(Zero, L'"', zeroLength);
    WCHAR resetValue[_countof(CVariable::WV)] = {};
    if (quote) {
        const WCHAR* start = quote + 1;
        const size_t rest = zeroLength - static_cast<size_t>(start - Zero);
        const WCHAR* end = wmemchr(start, L'"', rest);
        CopyBounded(resetValue, start, end ? static_cast<size_t>(end - start) : rest);
    }

    int outcome = 0;
    ParseFieldList fields;
    for (int t = 0; t < Templates.GetCount(); ++t) {
        // A copy whose texts are surely terminated; the record stays as loaded.
        CParseTemplate tpl = Templates[t];
        tpl.Text[_countof(tpl.Text) - 1] = 0;
        DebugLine(tpl.Text);
        if (!ContainsKeyword(SMS, smsLength, tpl.Numb, BoundedLength(tpl.Numb, _countof(tpl.Numb))))
            continue;
        CopyBounded(Tmpl, tpl.Capt, BoundedLength(tpl.Capt, _countof(tpl.Capt)));
        // Each applied template starts again from the values last saved.
        LoadVariables();
        DebugLine(tpl.Text);
        SplitParseString(tpl.Text, BoundedLength(tpl.Text, _countof(tpl.Text)), fields);
        for (int i = 0; i < Variables.GetCount(); ++i) {
            CVariable& v = Variables[i];
            if (v.Ch[0] && wmemchr(Zero, v.Ch[0], zeroLength))
                wcscpy(v.WV, resetValue);
        }
        VariableSink sink(Variables);
        outcome = MatchFields(fields, SMS, smsLength, outcome, sink);
    }
}

void CProfile::RebuildVariables()
{
    // The variables the parse strings ask for: one per letter, with the type of the
    // letter's first field, in the order they are found.
    CRecordArray<CVariable> collected;
    for (int t = 0; t < Templates.GetCount(); ++t) {
        const CParseTemplate& tpl = Templates[t];
        ForEachVariableField(tpl.Text, BoundedLength(tpl.Text, _countof(tpl.Text)), [&](WCHAR letter, WCHAR type) {
            for (int i = 0; i < collected.GetCount(); ++i)
                if (collected[i].Ch[0] == letter)
                    return;
            CVariable v = {};
            v.Ch[0] = letter;
            v.Ch[1] = type;
            collected.Append(v);
        });
    }

    // Existing variables keep place, type and value while their letter is still used.
    for (int i = Variables.GetCount() - 1; i >= 0; --i) {
        bool used = false;
        for (int k = 0; k < collected.GetCount(); ++k)
            if (collected[k].Ch[0] == Variables[i].Ch[0])
                used = true;
        if (!used)
            Variables.Remove(i);
    }
    for (int k = 0; k < collected.GetCount(); ++k) {
        bool exists = false;
        for (int i = 0; i < Variables.GetCount(); ++i)
            if (Variables[i].Ch[0] == collected[k].Ch[0])
                exists = true;
        if (!exists)
            Variables.Append(collected[k]);
    }
    SaveVariables();

    // Keys of removed variables must not come back with the next load.
    for (int k = Variables.GetCount();; ++k) {
        WCHAR path[MAX_PATH];
        swprintf(path, MAX_PATH, L"%ls\\SMS%d\\Var%d", SETTINGS_ROOT_KEY, Index, k);
        if (RegDeleteTreeW(HKEY_CURRENT_USER, path) != ERROR_SUCCESS)
            break;
    }
}
