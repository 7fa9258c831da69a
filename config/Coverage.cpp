/*
 * Runs a profile's templates over SMS texts and reports what they would read, without changing the
 * profile. RunTemplates drives the run and calls back into a host object: ShadowRun keeps a
 * private set of variables for a whole profile, and OneTemplateRun keeps just the first value of a
 * single template. ReadSms judges one SMS from what the host recorded, and MeasureCoverage adds
 * those verdicts up over a list. The two remaining functions turn a run into short text.
 */
#include "Coverage.h"

#include "Cfg.h"
#include "Learner.h"
#include "ParseString.h"
#include "Strings.h"
#include "TemplateRun.h"

#include <cwchar>
#include <string>

namespace {

// A run over the profile's templates (and one extra) that keeps its variables to itself:
// one per letter with the type of the letter's first field, from the values last saved.
class ShadowRun : public ITemplateRunHost {
public:
    ShadowRun(const CProfile& p, const CParseTemplate* extra) : m_p(p), m_extra(extra)
    {
        // An extra that is already one of the profile's own templates is dropped, or it would run
        // twice. The test is by address, so an edited copy still counts as extra.
        for (int t = 0; t < m_p.Templates.GetCount(); ++t)
            if (&m_p.Templates[t] == extra)
                m_extra = nullptr;
        for (int t = 0; t < TemplateCount(); ++t) {
            const CParseTemplate& tpl = At(t);
            ForEachVariableField(tpl.Text, BoundedLength(tpl.Text, _countof(tpl.Text)), [&](WCHAR letter, WCHAR type) {
                // The first field seen for a letter fixes its type; later fields with the same
                // letter add nothing.
                for (const Var& v : m_vars)
                    if (v.letter == letter)
                        return;
                Var v = { letter, type, L"", L"" };
                // A saved value is taken over only when both letter and type match; otherwise the
                // variable starts empty.
                for (int i = 0; i < m_p.Variables.GetCount(); ++i)
                    if (m_p.Variables[i].Ch[0] == letter && m_p.Variables[i].Ch[1] == type)
                        CopyBounded(v.saved, m_p.Variables[i].WV, BoundedLength(m_p.Variables[i].WV, 48));
                wcscpy(v.value, v.saved);
                m_vars.push_back(v);
            });
        }
    }
    int TemplateCount() const override { return m_p.Templates.GetCount() + (m_extra ? 1 : 0); }
    TemplateTexts Template(int t) override
    {
        // Works on a copy so that the text can be terminated without touching the profile. The
        // returned pointers lead into m_tpl and hold only until the next call.
        m_tpl = At(t);
        m_tpl.Text[_countof(m_tpl.Text) - 1] = 0;
        return { m_tpl.Numb, BoundedLength(m_tpl.Numb, _countof(m_tpl.Numb)), m_tpl.Text,
                 BoundedLength(m_tpl.Text, _countof(m_tpl.Text)) };
    }
    void Announce(int) override {}
    // Each applied template starts afresh: every variable goes back to its saved value, or to the
    // reset value if its letter is in the set. Values stored by an earlier template are therefore
    // lost, and the records below describe the last applied template alone.
    void Apply(int t, const ResetSet& reset) override
    {
        lastApplied = t;
        firstStored[0] = 0;
        storedLast = false;
        storedVar = false;
        for (Var& v : m_vars) {
            wcscpy(v.value, v.saved);
            if (reset.Contains(v.letter))
                wcscpy(v.value, reset.value);
        }
    }
    // Returns false for a letter and type pair that has no variable, such as a letter whose first
    // field had another type. firstStored is filled only while storedLast is still false, so later
    // values do not replace it.
    bool Store(Utf16 letter, Utf16 type, const Utf16* value) override
    {
        for (Var& v : m_vars) {
            if (v.letter == letter && v.type == type) {
                CopyBounded(v.value, value, BoundedLength(value, PARSE_VALUE_CHARS));
                if (!storedLast)
                    CopyBounded(firstStored, value, BoundedLength(value, PARSE_VALUE_CHARS));
                storedLast = true;
                if (letter == wantLetter && type == wantType) {
                    storedVar = true;
                    CopyBounded(varValue, value, BoundedLength(value, PARSE_VALUE_CHARS));
                }
                return true;
            }
        }
        return false;
    }
    // The extra template follows the profile's own: with three of those, index 3 is the extra.
    const CParseTemplate& At(int t) const { return t < m_p.Templates.GetCount() ? m_p.Templates[t] : *m_extra; }

    struct Var {
        WCHAR letter, type;
        WCHAR saved[48];
        WCHAR value[48];
    };
    std::vector<Var> m_vars;
    int lastApplied = -1;
    bool storedLast = false;       // the last applied template stored a value
    WCHAR firstStored[48] = L"";
    WCHAR wantLetter = 0, wantType = 0;
    bool storedVar = false;        // ... of the wanted variable
    WCHAR varValue[48] = L"";

private:
    // Both the profile and the extra template are borrowed and must outlive the run.
    const CProfile& m_p;
    const CParseTemplate* m_extra;
    CParseTemplate m_tpl = {};
};

// A taught example matches only if its whole text is equal, length included. The first match wins,
// and the pointer leads into the profile.
const CTaughtExample* TaughtFor(const CProfile& profile, const WCHAR* text, size_t length)
{
    for (int k = 0; k < profile.Examples.GetCount(); ++k) {
        const CTaughtExample& e = profile.Examples[k];
        if (BoundedLength(e.Text, _countof(e.Text)) == length && wmemcmp(e.Text, text, length) == 0)
            return &e;
    }
    return nullptr;
}

}  // namespace

SmsReading ReadSms(const CProfile& profile, const WCHAR* text)
{
    const size_t length = BoundedLength(text, 260 - 1);
    const CTaughtExample* taught = TaughtFor(profile, text, length);
    ShadowRun run(profile, nullptr);
    if (taught) {
        // Set before the run, because Store compares each value with the wanted pair as it
        // arrives.
        run.wantLetter = taught->Var[0];
        run.wantType = taught->Var[1];
    }
    RunTemplates(text, length, profile.Zero, BoundedLength(profile.Zero, _countof(profile.Zero)), run, nullptr, 0);

    SmsReading r = {};
    const bool readSomething = run.lastApplied >= 0 && run.storedLast;
    wcscpy(r.value, readSomething ? run.firstStored : L"");
    if (!taught) {
        r.state = readSomething ? READING_READ : READING_UNREAD;
        return r;
    }
    // A negative Start marks an SMS taught as holding no value, so here a stored value is the
    // mistake and an empty result is right.
    if (taught->Start < 0) {
        r.state = readSomething ? READING_WRONG : READING_READ;
        return r;
    }
    // Other variables may have been stored, but without the taught one the SMS counts as unread;
    // r.value still shows the first value stored.
    if (!run.storedVar || run.lastApplied < 0) {
        r.state = READING_UNREAD;
        return r;
    }
    wcscpy(r.value, run.varValue);
    Utf16 wanted[PARSE_VALUE_CHARS];
    const LearnVariable var = { taught->Var[0], taught->Var[1] };
    // The start is checked before the subtraction, so length - Start cannot wrap. With length 100
    // and Start 95, a Length of 10 exceeds the 5 characters left and the mark is refused.
    const bool markOk = taught->Start >= 0 && taught->Length > 0 && static_cast<size_t>(taught->Start) < length
                        && static_cast<size_t>(taught->Length) <= length - taught->Start;
    // The marked text goes through LearnScanValue first, so that two scanned values are compared
    // and not raw SMS text with a scanned one.
    r.state = markOk && LearnScanValue(text + taught->Start, taught->Length, var, wanted) && wcscmp(wanted, run.varValue) == 0
                  ? READING_READ
                  : READING_WRONG;
    return r;
}

void MeasureCoverage(const CProfile& profile, const std::vector<StoredSms>& sms, ProfileCoverage& out)
{
    out = ProfileCoverage();
    out.total = static_cast<int>(sms.size());
    for (size_t i = 0; i < sms.size(); ++i) {
        // Unread and wrong readings both land in notRead, so read plus the size of notRead equals
        // total.
        if (ReadSms(profile, sms[i].Text).state == READING_READ)
            ++out.read;
        else
            out.notRead.push_back(static_cast<int>(i));
    }
}

void ExplainProfileRun(const CProfile& profile, const CParseTemplate* extra, const WCHAR* sms, size_t smsCapacity,
                       WCHAR (&out)[260])
{
    ShadowRun run(profile, extra);
    const size_t length = BoundedLength(sms, smsCapacity);
    RunTemplates(sms, length, profile.Zero, BoundedLength(profile.Zero, _countof(profile.Zero)), run, nullptr, 0);
    if (run.lastApplied < 0) {
        wcscpy(out, LoadStr(IDS_RUN_NONE_APPLIED));
        return;
    }
    std::wstring line;
    // Lists every variable, including those the last template did not store, which show their
    // saved or reset value.
    for (const ShadowRun::Var& v : run.m_vars) {
        WCHAR field[PARSE_VALUE_CHARS + 16];
        swprintf(field, _countof(field), LoadStr(IDS_RESULT_FIELD), v.letter, v.value);
        if (!line.empty())
            line += L", ";
        line += field;
    }
    WCHAR capt[32];
    const CParseTemplate& last = run.At(run.lastApplied);
    CopyBounded(capt, last.Capt, BoundedLength(last.Capt, _countof(last.Capt)));
    WCHAR tail[80];
    swprintf(tail, _countof(tail), LoadStr(IDS_RUN_DECIDED_BY), capt);
    line += tail;
    // Leaves room for the terminator: a line of 300 characters is cut to 259.
    const size_t n = line.size() < 259 ? line.size() : 259;
    wmemcpy(out, line.data(), n);
    out[n] = 0;
}

namespace {

class OneTemplateRun : public ITemplateRunHost {
public:
    explicit OneTemplateRun(const CParseTemplate& tpl) : m_tpl(tpl) { m_tpl.Text[_countof(m_tpl.Text) - 1] = 0; }
    int TemplateCount() const override { return 1; }
    TemplateTexts Template(int) override
    {
        return { m_tpl.Numb, BoundedLength(m_tpl.Numb, _countof(m_tpl.Numb)), m_tpl.Text,
                 BoundedLength(m_tpl.Text, _countof(m_tpl.Text)) };
    }
    void Announce(int) override {}
    void Apply(int, const ResetSet&) override {}
    // letter doubles as the flag for "nothing stored yet". Later values are accepted but not kept.
    bool Store(Utf16 l, Utf16, const Utf16* value) override
    {
        if (!letter) {
            letter = l;
            CopyBounded(first, value, BoundedLength(value, PARSE_VALUE_CHARS));
        }
        return true;
    }
    WCHAR letter = 0;
    WCHAR first[PARSE_VALUE_CHARS] = L"";

private:
    CParseTemplate m_tpl;
};

}  // namespace

void TemplateReads(const CParseTemplate& tpl, const WCHAR* sms, size_t smsCapacity, WCHAR (&out)[64])
{
    OneTemplateRun run(tpl);
    RunTemplates(sms, BoundedLength(sms, smsCapacity), L"", 0, run, nullptr, 0);
    out[0] = 0;
    if (run.letter)
        swprintf(out, _countof(out), LoadStr(IDS_RESULT_FIELD), run.letter, run.first);
}
