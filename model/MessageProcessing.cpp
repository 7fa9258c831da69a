#include "Profile.h"

#include "LogWriter.h"
#include "ParseString.h"
#include "Settings.h"
#include "Strings.h"
#include "TemplateRun.h"

#include <cwchar>

namespace {

// The profile as a run of templates sees it: its templates, its variables (a value goes
// to the first variable of the same letter and type, or is dropped), the debug lines.
class ProfileRun : public ITemplateRunHost {
public:
    explicit ProfileRun(CProfile& p) : m_p(p) {}
    int TemplateCount() const override { return m_p.Templates.GetCount(); }
    TemplateTexts Template(int t) override
    {
        // A copy whose texts are surely terminated; the record stays as loaded.
        m_tpl = m_p.Templates[t];
        m_tpl.Text[_countof(m_tpl.Text) - 1] = 0;
        return { m_tpl.Numb, BoundedLength(m_tpl.Numb, _countof(m_tpl.Numb)), m_tpl.Text,
                 BoundedLength(m_tpl.Text, _countof(m_tpl.Text)) };
    }
    void Announce(int t) override
    {
        Template(t);
        DebugLine(m_tpl.Text);
    }
    void Apply(int t, const ResetSet& reset) override
    {
        outcome.applied = true;
        outcome.lastStored = false;
        Template(t);
        outcome.lastAsksValue = false;
        ForEachVariableField(m_tpl.Text, BoundedLength(m_tpl.Text, _countof(m_tpl.Text)),
                             [&](WCHAR, WCHAR) { outcome.lastAsksValue = true; });
        CopyBounded(m_p.Tmpl, m_tpl.Capt, BoundedLength(m_tpl.Capt, _countof(m_tpl.Capt)));
        // Each applied template starts again from the values last saved.
        m_p.LoadVariables();
        DebugLine(m_tpl.Text);
        for (int i = 0; i < m_p.Variables.GetCount(); ++i) {
            CVariable& v = m_p.Variables[i];
            if (reset.Contains(v.Ch[0]))
                wcscpy(v.WV, reset.value);
        }
    }
    bool Store(Utf16 letter, Utf16 type, const Utf16* value) override
    {
        for (int i = 0; i < m_p.Variables.GetCount(); ++i) {
            CVariable& v = m_p.Variables[i];
            if (v.Ch[0] == letter && v.Ch[1] == type) {
                CopyWholeChars(v.WV, _countof(v.WV), value);
                outcome.lastStored = true;
                return true;
            }
        }
        return false;
    }

    ParseOutcome outcome = {};

private:
    CProfile& m_p;
    CParseTemplate m_tpl = {};
};

}  // namespace

ParseOutcome CProfile::ParseMessage(TemplateExplanation* explain, int capacity)
{
    ProfileRun run(*this);
    RunTemplates(SMS, BoundedLength(SMS, _countof(SMS)), Zero, BoundedLength(Zero, _countof(Zero)), run, explain,
                 explain ? capacity : 0);
    LastParse = run.outcome;
    return run.outcome;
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
    // Keys of removed variables do not come back with the next load.
    SaveVariables();
}
