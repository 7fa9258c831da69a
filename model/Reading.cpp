/*
 * Reads an SMS with a profile's templates and judges the result against what the user taught.
 * ReadSms drives this: it wraps the stored templates and an optional extra one in
 * ProfileTemplates, collects the variables their parse strings use, looks up a taught example for
 * the same text, and passes it all to ReadWithTemplates. MeasureCoverage repeats that over a list
 * of SMS and counts the outcomes. The examples themselves are checked another way: the templates
 * are copied into a LearnedSet and go through CheckTemplates.
 */
#include "Reading.h"

#include "Clock.h"

#include <algorithm>
#include <cwchar>
#include <new>

ProfileTemplates::ProfileTemplates(const CRecordArray<CParseTemplate>& templates, const CParseTemplate* extra)
    : m_templates(templates), m_extra(extra)
{
    // The extra template is recognised by address, not by content: a pointer into the stored list
    // is dropped so that it does not run twice, while a separate copy with equal texts still runs.
    for (int t = 0; t < m_templates.GetCount(); ++t)
        if (&m_templates[t] == extra)
            m_extra = nullptr;
}

int ProfileTemplates::Count() const
{
    return m_templates.GetCount() + (m_extra ? 1 : 0);
}

const CParseTemplate& ProfileTemplates::At(int t) const
{
    // With 3 stored templates and an extra one, Count() is 4 and At(3) is the extra. Without an
    // extra, m_extra is null, so t must stay below Count().
    return t < m_templates.GetCount() ? m_templates[t] : *m_extra;
}

TemplateTexts ProfileTemplates::Texts(int t) const
{
    // A stored parse string may fill its buffer: its length is bounded, not searched for.
    const CParseTemplate& tpl = At(t);
    return { tpl.Numb, BoundedLength(tpl.Numb, _countof(tpl.Numb)), tpl.Text,
             BoundedLength(tpl.Text, _countof(tpl.Text) - 1) };
}

const CTaughtExample* FindExample(const CProfile& profile, const WCHAR* text, size_t length)
{
    // Cut to what an example can hold, so an SMS of 300 characters still finds the example that
    // kept its first 259.
    if (length > _countof(CTaughtExample::Text) - 1)
        length = _countof(CTaughtExample::Text) - 1;
    // Searched from the end: of two examples with the same text, the one appended later counts.
    for (int k = profile.Examples.GetCount() - 1; k >= 0; --k) {
        const CTaughtExample& e = profile.Examples[k];
        // Equal lengths are required first, so an example that is only the beginning of the SMS
        // does not match.
        if (BoundedLength(e.Text, _countof(e.Text)) == length && wmemcmp(e.Text, text, length) == 0)
            return &e;
    }
    return nullptr;
}

TaughtMark MarkOf(const CTaughtExample* example)
{
    TaughtMark mark = {};
    mark.kind = TaughtMark::NONE;
    if (!example)
        return mark;
    // A negative Start is how an example says that its SMS holds no value; Length and the scanner
    // are then not consulted.
    if (example->Start < 0) {
        mark.kind = TaughtMark::NO_VALUE;
        return mark;
    }
    mark.kind = TaughtMark::VALUE;
    const size_t length = BoundedLength(example->Text, _countof(example->Text));
    const LearnVariable var = { example->Var[0], example->Var[1] };
    // The order matters: Start must be known to lie inside the text before it is subtracted, or
    // the unsigned difference would wrap. In a text of 20 characters, Start 15 with Length 5
    // passes and Length 6 fails. The scanner runs last, on a range that fits, and fills
    // mark.wanted.
    mark.markOk = example->Length > 0 && static_cast<size_t>(example->Start) < length
                  && static_cast<size_t>(example->Length) <= length - example->Start
                  && LearnScanValue(example->Text + example->Start, example->Length, var, mark.wanted);
    return mark;
}

void ToLearnedSet(const CRecordArray<CParseTemplate>& templates, LearnedSet& out)
{
    out.count = 0;
    // Templates past LEARN_MAX_TEMPLATES are left out; those copied keep their order, so index t
    // means the same template in both lists.
    for (int t = 0; t < templates.GetCount() && out.count < LEARN_MAX_TEMPLATES; ++t) {
        const CParseTemplate& from = templates[t];
        LearnedTemplate& to = out.templates[out.count++];
        CopyBounded(to.caption, from.Capt, BoundedLength(from.Capt, _countof(from.Capt)));
        CopyBounded(to.keyword, from.Numb, BoundedLength(from.Numb, _countof(from.Numb)));
        CopyBounded(to.parse, from.Text, BoundedLength(from.Text, _countof(from.Text)));
    }
}

void FromLearnedSet(const LearnedSet& set, CRecordArray<CParseTemplate>& out)
{
    out.Empty();
    for (int t = 0; t < set.count && t < LEARN_MAX_TEMPLATES; ++t) {
        const LearnedTemplate& from = set.templates[t];
        CParseTemplate to = {};
        CopyBounded(to.Capt, from.caption, BoundedLength(from.caption, LEARN_CAPTION_CHARS));
        CopyBounded(to.Numb, from.keyword, BoundedLength(from.keyword, LEARN_KEYWORD_CHARS));
        CopyBounded(to.Text, from.parse, BoundedLength(from.parse, LEARN_PARSE_CHARS));
        out.Append(to);
    }
}

SmsReading ReadSms(const CProfile& profile, const WCHAR* text, const CParseTemplate* extra,
                   std::vector<RunVariable>* varsOut, RunRecord* recordOut)
{
    const ProfileTemplates templates(profile.Templates, extra);
    // One variable per letter of the parse strings, with the type of its first field, from
    // the value the profile holds for it.
    std::vector<RunVariable> vars;
    for (int t = 0; t < templates.Count(); ++t) {
        const TemplateTexts tpl = templates.Texts(t);
        // The first field of a letter fixes its type. If the same letter appears later with
        // another type, no second variable is added, and ReadingRun::Store finds no match for that
        // field and drops its value.
        ForEachVariableField(tpl.parse, tpl.parseLength, [&](WCHAR letter, WCHAR type) {
            for (const RunVariable& v : vars)
                if (v.letter == letter)
                    return;
            RunVariable v = {};
            v.letter = letter;
            v.type = type;
            for (int i = 0; i < profile.Variables.GetCount(); ++i) {
                const CVariable& held = profile.Variables[i];
                // Letter and type must both match; a variable the profile holds under another type
                // is ignored and saved stays empty.
                if (held.Ch[0] == letter && held.Ch[1] == type) {
                    CopyBounded(v.saved, held.WV, BoundedLength(held.WV, _countof(held.WV)));
                    break;
                }
            }
            // If no template applies, nothing resets the values, so the caller gets the saved ones
            // back.
            wmemcpy(v.value, v.saved, _countof(v.value));
            vars.push_back(v);
        });
    }
    const size_t length = text ? BoundedLength(text, _countof(profile.SMS) - 1) : 0;
    const CTaughtExample* taught = FindExample(profile, text, length);
    const TaughtMark mark = MarkOf(taught);
    RunRecord record;
    SmsReading r = {};
    // vars.data() is taken only now that the vector is complete, since push_back may move its
    // records. For an untaught SMS the watched letter and type are 0.
    r.state = ReadWithTemplates(templates, profile.Zero, BoundedLength(profile.Zero, _countof(profile.Zero)), text,
                                length, vars.data(), static_cast<int>(vars.size()), taught ? taught->Var[0] : 0,
                                taught ? taught->Var[1] : 0, mark, record);
    // For an SMS taught with a value, the watched variable is reported even when another one was
    // stored first. If it was not stored, the result is empty rather than some other variable's
    // value.
    const WCHAR* value = mark.kind == TaughtMark::VALUE ? record.watched : record.firstStored;
    if (record.lastApplied >= 0)
        CopyBounded(r.value, value, BoundedLength(value, PARSE_VALUE_CHARS));
    // The swap comes after the last use of vars; the values already taken are copies in record,
    // not pointers into it.
    if (varsOut)
        varsOut->swap(vars);
    if (recordOut)
        *recordOut = record;
    return r;
}

void MeasureCoverage(const CProfile& profile, const std::vector<StoredSms>& sms, ProfileCoverage& out)
{
    // Starting from a fresh record lets the caller reuse out. Afterwards read plus the size of
    // notRead equals total.
    out = ProfileCoverage();
    out.total = static_cast<int>(sms.size());
    for (size_t i = 0; i < sms.size(); ++i) {
        if (CountsAsRead(ReadSms(profile, sms[i].Text).state))
            ++out.read;
        else
            out.notRead.push_back(static_cast<int>(i));
    }
}

void SortNewestFirst(std::vector<StoredSms>& sms)
{
    // The stable sort leaves SMS with both times equal in the order they had in the list.
    std::stable_sort(sms.begin(), sms.end(), [](const StoredSms& a, const StoredSms& b) {
        const unsigned long long sa = SentOrReceived(a.Sent, a.Time), sb = SentOrReceived(b.Sent, b.Time);
        if (sa != sb)
            return sa > sb;
        return FileTimeTicks(a.Time) > FileTimeTicks(b.Time);
    });
}

int CheckProfileExamples(const CProfile& p, LearnOutcome* outcomes)
{
    const CRecordArray<CTaughtExample>& examples = p.Examples;
    LearnedSet* set = new (std::nothrow) LearnedSet;
    // On failed allocation the result is 0 and outcomes is left untouched. Otherwise outcomes
    // needs room for one entry per example.
    if (!set)
        return 0;
    ToLearnedSet(p.Templates, *set);
    int read = 0;
    for (int k = 0; k < examples.GetCount(); ++k) {
        const CTaughtExample& x = examples[k];
        const LearnExample e = { x.Text, BoundedLength(x.Text, _countof(x.Text)), x.Start < 0 ? LEARN_NO_VALUE : x.Start, x.Length };
        const LearnVariable var = { x.Var[0], x.Var[1] };
        // Each example is checked alone, with its own variable, against the same set, so
        // outcomes[k] belongs to example k.
        read += CheckTemplates(*set, p.Zero, BoundedLength(p.Zero, _countof(p.Zero)), var, &e, 1, &outcomes[k]);
    }
    delete set;
    return read;
}
