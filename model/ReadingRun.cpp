/*
 * Records what a run of templates does to one SMS and turns that record into a verdict.
 * ReadWithTemplates sets up a ReadingRun and hands it to RunTemplates, which calls back into it:
 * Apply starts a template afresh and Store takes the values it scans. The record describes only
 * the template that applied last, and JudgeReading decides from it and the taught mark alone.
 */
#include "ReadingRun.h"

namespace {

bool Same(const Utf16* a, const Utf16* b)
{
    size_t i = 0;
    for (; a[i] && a[i] == b[i]; ++i) {
    }
    // The loop stops at the first difference or at the end of a, so this holds only if both end
    // together: "12" against "125" stops at index 2 and compares 0 with '5'.
    return a[i] == b[i];
}

template <size_t N>
void CopyValue(Utf16 (&dst)[N], const Utf16* src)
{
    CopyBounded(dst, src, BoundedLength(src, N));
}

}  // namespace

ReadingRun::ReadingRun(const ITemplateList& templates, RunVariable* vars, int count)
    : record(), m_templates(templates), m_vars(vars), m_count(count)
{
    record.lastApplied = -1;
}

void ReadingRun::Watch(Utf16 letter, Utf16 type)
{
    m_watchLetter = letter;
    m_watchType = type;
}

void ReadingRun::Announce(int t)
{
    if (m_trace) {
        const TemplateTexts tpl = m_templates.Texts(t);
        m_trace(tpl.parse, tpl.parseLength);
    }
}

void ReadingRun::Apply(int t, const ResetSet& reset)
{
    const TemplateTexts tpl = m_templates.Texts(t);
    // All fields of the record are reset here, so nothing an earlier template stored can count
    // towards the verdict.
    record.lastApplied = t;
    record.lastStored = false;
    record.firstStored[0] = 0;
    record.watchedStored = false;
    record.watched[0] = 0;
    record.lastAsksValue = false;
    ForEachVariableField(tpl.parse, tpl.parseLength, [&](Utf16, Utf16) { record.lastAsksValue = true; });
    // Each applied template starts again from the values last saved.
    for (int i = 0; i < m_count; ++i) {
        RunVariable& v = m_vars[i];
        // A letter in the reset set starts from the reset value instead of its saved one.
        CopyValue(v.value, reset.Contains(v.letter) ? reset.value : v.saved);
    }
    if (m_trace)
        m_trace(tpl.parse, tpl.parseLength);
}

bool ReadingRun::Store(Utf16 letter, Utf16 type, const Utf16* value)
{
    for (int i = 0; i < m_count; ++i) {
        RunVariable& v = m_vars[i];
        if (v.letter != letter || v.type != type)
            continue;
        CopyValue(v.value, value);
        if (!record.lastStored)
            CopyValue(record.firstStored, value);
        record.lastStored = true;
        // Unlike firstStored, the watched value is overwritten by each further store, so the last
        // one is compared with the mark.
        if (letter == m_watchLetter && type == m_watchType) {
            record.watchedStored = true;
            CopyValue(record.watched, value);
        }
        return true;
    }
    return false;
}

int JudgeReading(const RunRecord& record, const TaughtMark& taught)
{
    if (taught.kind == TaughtMark::NO_VALUE)
        return record.lastApplied >= 0 && record.watchedStored ? READING_WRONG : READING_NO_VALUE;
    // A mark with markOk false falls through to the rules for an untaught SMS below.
    if (taught.kind == TaughtMark::VALUE && taught.markOk) {
        if (record.lastApplied < 0 || !record.watchedStored)
            return READING_UNREAD;
        return Same(record.watched, taught.wanted) ? READING_READ : READING_WRONG;
    }
    if (record.lastApplied < 0)
        return READING_UNREAD;
    // Tested before lastStored: a template without fields never stores anything and would
    // otherwise count as unread.
    if (!record.lastAsksValue)
        return READING_NO_VALUE;
    return record.lastStored ? READING_READ : READING_UNREAD;
}

int ReadWithTemplates(const ITemplateList& templates, const Utf16* zero, size_t zeroLength, const Utf16* sms,
                      size_t smsLength, RunVariable* vars, int count, Utf16 watchLetter, Utf16 watchType,
                      const TaughtMark& taught, RunRecord& record)
{
    // The engine reads the first 259 characters of an SMS.
    if (smsLength > 259)
        smsLength = 259;
    ReadingRun run(templates, vars, count);
    // Must precede RunTemplates, because Store compares each value's letter and type with the
    // watched ones as it arrives.
    run.Watch(watchLetter, watchType);
    RunTemplates(sms, smsLength, zero, zeroLength, run, nullptr, 0);
    record = run.record;
    return JudgeReading(record, taught);
}
