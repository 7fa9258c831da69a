/*
 * Runs templates over an SMS and words the outcome as one line of text in a fixed buffer.
 * ExplainTemplate and TemplateReads go through RunAlone, which gives the engine a host with a
 * single template and collects a verdict for each field. ExplainProfileRun instead has ReadSms run
 * the profile's templates and lists the variables that come back. NoteHiddenField needs no SMS: it
 * looks only at the parse string and adds to a line already made.
 */
#include "TemplateResult.h"

#include "Cfg.h"
#include "DisplayFormat.h"
#include "ParseString.h"
#include "Reading.h"
#include "Strings.h"
#include "TemplateRun.h"

#include <cwchar>
#include <string>
#include <vector>

namespace {

// A run of the one template being edited: it changes no variable and names no result;
// every scanned value counts as taken, so the line shows all of them.
class DialogRun : public ITemplateRunHost {
public:
    explicit DialogRun(const CParseTemplate& tpl) : m_tpl(tpl) {}
    int TemplateCount() const override { return 1; }
    TemplateTexts Template(int) override
    {
        return { m_tpl.Numb, BoundedLength(m_tpl.Numb, _countof(m_tpl.Numb)), m_tpl.Text,
                 BoundedLength(m_tpl.Text, _countof(m_tpl.Text)) };
    }
    void Announce(int) override {}
    void Apply(int, const ResetSet&) override {}
    bool Store(Utf16, Utf16, const Utf16*) override { return true; }

private:
    const CParseTemplate& m_tpl;
};

void Put(WCHAR (&out)[260], const std::wstring& text)
{
    // At most 259 units are copied, so the terminator still fits in out; a longer line loses its
    // end.
    const size_t n = WholeCharsLength(text.c_str(), 259);
    wmemcpy(out, text.data(), n);
    out[n] = 0;
}

// Why matching stopped at field f, as the user reads it.
std::wstring StopReason(const FieldExplanation& f)
{
    WCHAR reason[128] = L"";
    // Each loaded string serves as the format, so its conversions must match the arguments here in
    // number, order and type, in any translation.
    switch (f.verdict) {
    case FIELD_LITERAL_MISSING:
        swprintf(reason, _countof(reason), LoadStr(IDS_RESULT_NO_LITERAL), f.literal);
        break;
    case FIELD_TOO_LONG:
        swprintf(reason, _countof(reason), LoadStr(IDS_RESULT_TOO_LONG), f.letter, f.type);
        break;
    case FIELD_NO_AMOUNT_BEFORE:
        swprintf(reason, _countof(reason), LoadStr(IDS_RESULT_NO_AMOUNT), f.follow);
        break;
    case FIELD_NO_AMOUNT_HERE:
        swprintf(reason, _countof(reason), LoadStr(IDS_RESULT_NO_AMOUNT_HERE), f.literal);
        break;
    default:  // nothing scanned, or no scanner and nothing before it
        swprintf(reason, _countof(reason), LoadStr(IDS_RESULT_NO_SCAN), f.letter, f.type);
        break;
    }
    return reason;
}

// The one template alone over the text, explained field by field.
const TemplateExplanation& RunAlone(const CParseTemplate& tpl, const WCHAR* sms, size_t smsCapacity)
{
    static TemplateExplanation explain;  // large; one dialog at a time uses it
    // Clears what the previous run left. The reference returned is to this same object, so a
    // caller has to finish with it before the next RunAlone.
    explain = TemplateExplanation();
    DialogRun run(tpl);
    RunTemplates(sms, BoundedLength(sms, smsCapacity), L"", 0, run, &explain, 1);
    return explain;
}

bool Taken(const FieldExplanation& f)
{
    // A dropped value was still read from the SMS, so it is listed like a stored one.
    return f.verdict == FIELD_STORED || f.verdict == FIELD_DROPPED;
}

}  // namespace

void ExplainTemplate(const CParseTemplate& tpl, const WCHAR* sms, size_t smsCapacity, WCHAR (&out)[260])
{
    const TemplateExplanation& explain = RunAlone(tpl, sms, smsCapacity);

    WCHAR keyword[32];
    CopyBounded(keyword, tpl.Numb, BoundedLength(tpl.Numb, _countof(tpl.Numb)));
    WCHAR text[260] = L"";
    // These keyword outcomes end the explanation, since no field was tried; any other goes on to
    // the fields below.
    switch (explain.keyword) {
    case KEYWORD_NOT_TESTED:
        Put(out, LoadStr(IDS_RESULT_NO_SMS));
        return;
    case KEYWORD_ABSENT:
    case KEYWORD_OTHER_CASE:
        swprintf(text, _countof(text),
                 LoadStr(explain.keyword == KEYWORD_ABSENT ? IDS_RESULT_NO_KEYWORD : IDS_RESULT_OTHER_CASE), keyword);
        Put(out, text);
        return;
    }
    if (explain.fieldCount == 0) {
        Put(out, LoadStr(IDS_RESULT_NO_FIELDS));
        return;
    }
    std::wstring line;
    for (int i = 0; i < explain.fieldCount && i < PARSE_MAX_FIELDS; ++i) {
        const FieldExplanation& f = explain.fields[i];
        if (Taken(f)) {
            WCHAR field[PARSE_VALUE_CHARS + 16];
            swprintf(field, _countof(field), LoadStr(IDS_RESULT_FIELD), f.letter, f.value);
            if (!line.empty())
                line += L", ";
            line += field;
        }
    }
    // A negative stoppedAt means that matching did not stop early. If b=100 and c=5 were taken
    // before the stop, the line reads "b=100, c=5; " and then the reason; with nothing taken it is
    // the reason alone.
    if (explain.stoppedAt >= 0 && explain.stoppedAt < PARSE_MAX_FIELDS) {
        if (!line.empty())
            line += L"; ";
        line += StopReason(explain.fields[explain.stoppedAt]);
    }
    Put(out, line);
}

void TemplateReads(const CParseTemplate& tpl, const WCHAR* sms, size_t smsCapacity, WCHAR (&out)[64])
{
    const TemplateExplanation& explain = RunAlone(tpl, sms, smsCapacity);
    // Set first, so that the result is empty when the loop finds no field taken.
    out[0] = 0;
    for (int i = 0; i < explain.fieldCount && i < PARSE_MAX_FIELDS; ++i)
        if (Taken(explain.fields[i])) {
            swprintf(out, _countof(out), LoadStr(IDS_RESULT_FIELD), explain.fields[i].letter, explain.fields[i].value);
            return;
        }
}

void ExplainProfileRun(const CProfile& profile, const CParseTemplate* extra, const WCHAR* sms, WCHAR (&out)[260])
{
    std::vector<RunVariable> vars;
    RunRecord record;
    ReadSms(profile, sms, extra, &vars, &record);
    // A negative index means that no template applied, so there is none to name below.
    if (record.lastApplied < 0) {
        Put(out, LoadStr(IDS_RUN_NONE_APPLIED));
        return;
    }
    std::wstring line;
    for (const RunVariable& v : vars) {
        WCHAR field[PARSE_VALUE_CHARS + 16];
        swprintf(field, _countof(field), LoadStr(IDS_RESULT_FIELD), v.letter, v.value);
        if (!line.empty())
            line += L", ";
        line += field;
    }
    WCHAR capt[32];
    // The index counts through the profile's templates together with extra, so the lookup has to
    // use the same extra that ReadSms was given.
    const CParseTemplate& last = ProfileTemplates(profile.Templates, extra).At(record.lastApplied);
    CopyBounded(capt, last.Capt, BoundedLength(last.Capt, _countof(last.Capt)));
    WCHAR tail[80];
    swprintf(tail, _countof(tail), LoadStr(IDS_RUN_DECIDED_BY), capt);
    // No separator is added here, so the loaded string has to bring its own leading space.
    line += tail;
    Put(out, line);
}

void NoteHiddenField(const CParseTemplate& tpl, WCHAR (&out)[260])
{
    Utf16 hidden = 0;
    // The walk covers each variable field, but the test on hidden keeps only the first match; 0
    // stands for none found.
    ForEachVariableField(tpl.Text, BoundedLength(tpl.Text, _countof(tpl.Text)), [&](Utf16 letter, Utf16) {
        if (!hidden && IsBuiltInEscape(letter))
            hidden = letter;
    });
    if (!hidden)
        return;
    WCHAR note[128];
    swprintf(note, _countof(note), LoadStr(IDS_RESULT_BUILTIN), hidden, hidden);
    // The old line is copied into a new string before Put overwrites out. The note comes first, so
    // if the whole is too long, the old line is cut before the note is.
    Put(out, out[0] ? std::wstring(note) + L"; " + out : std::wstring(note));
}
