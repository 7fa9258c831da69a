/*
 * Holds a profile in fixed arrays and hands it to the engine in two roles: as the template list
 * behind a run in Parse, and as the source of display values in Format. Templates go in first,
 * RebuildVariables then derives the variables from their parse strings, and Parse works on those
 * variables. Values pass from one parse to the next only through Save, which Parse leaves to the
 * caller.
 */
#include "HostProfile.h"

namespace {

// N comes from the array itself, so the search for the end can't run past the field.
template <size_t N>
DisplayText Text(const Utf16 (&field)[N])
{
    return { field, BoundedLength(field, N) };
}

}  // namespace

HostProfile::HostProfile()
    : variableCount(0), variables(), tmpl(), time(0), m_templateCount(0), m_templates(), m_sms(),
      m_zero(), m_caption(), m_filter()
{
}

bool HostProfile::AddTemplate(const Utf16* caption, size_t captionLength, const Utf16* keyword, size_t keywordLength,
                              const Utf16* parse, size_t parseLength)
{
    // A full list refuses the template and leaves the profile as it was.
    if (m_templateCount == HOST_TEMPLATES)
        return false;
    HostTemplate& t = m_templates[m_templateCount++];
    CopyBounded(t.caption, caption, captionLength);
    CopyBounded(t.keyword, keyword, keywordLength);
    CopyBounded(t.parse, parse, parseLength);
    // Measured on the stored copies, since the lengths passed in may exceed the buffers: a parse
    // string of 300 units counts only as far as it was kept.
    t.keywordLength = BoundedLength(t.keyword, 32);
    t.parseLength = BoundedLength(t.parse, 260);
    return true;
}

void HostProfile::SetSms(const Utf16* text, size_t length)
{
    CopyBounded(m_sms, text, length);
}

void HostProfile::SetZero(const Utf16* text, size_t length)
{
    CopyBounded(m_zero, text, length);
}

void HostProfile::SetCaption(const Utf16* text, size_t length)
{
    CopyBounded(m_caption, text, length);
}

void HostProfile::SetFilter(const Utf16* text, size_t length)
{
    CopyBounded(m_filter, text, length);
}

void HostProfile::RebuildVariables()
{
    variableCount = 0;
    for (int t = 0; t < m_templateCount; ++t) {
        const HostTemplate& tpl = m_templates[t];
        ForEachVariableField(tpl.parse, BoundedLength(tpl.parse, 260), [&](Utf16 letter, Utf16 type) {
            // The first template to use a letter fixes its type: b with type m, then b with type
            // f, leaves one variable b of type m. The return leaves only the lambda, so the scan
            // goes on.
            for (int i = 0; i < variableCount; ++i)
                if (variables[i].letter == letter)
                    return;
            if (variableCount == HOST_VARIABLES)
                return;
            HostVariable& v = variables[variableCount++];
            v.letter = letter;
            v.type = type;
            v.value[0] = 0;
            v.saved[0] = 0;
        });
    }
    Save();
}

void HostProfile::Save()
{
    for (int i = 0; i < variableCount; ++i)
        CopyBounded(variables[i].saved, variables[i].value, BoundedLength(variables[i].value, PARSE_VALUE_CHARS));
}

void HostProfile::Parse(TemplateExplanation* explain, int capacity)
{
    ReadingRun run(*this, variables, variableCount);
    RunTemplates(m_sms, BoundedLength(m_sms, 260), m_zero, BoundedLength(m_zero, 32), run, explain, capacity);
    // Negative when no template applied; tmpl then keeps the caption from an earlier parse.
    if (run.record.lastApplied >= 0) {
        const HostTemplate& last = m_templates[run.record.lastApplied];
        CopyBounded(tmpl, last.caption, BoundedLength(last.caption, 32));
    }
}

float HostProfile::Format(const Utf16* display, Utf16 (&out)[DISPLAY_OUT_CHARS]) const
{
    return ExpandDisplayString(*this, display, out);
}

// The caller keeps t between 0 and Count() - 1; it isn't checked here.
TemplateTexts HostProfile::Texts(int t) const
{
    const HostTemplate& tpl = m_templates[t];
    return { tpl.keyword, tpl.keywordLength, tpl.parse, tpl.parseLength };
}

DisplayText HostProfile::Caption() const
{
    return Text(m_caption);
}

DisplayText HostProfile::Keyword() const
{
    return Text(m_filter);
}

DisplayText HostProfile::Template() const
{
    return Text(tmpl);
}

DisplayText HostProfile::Sender() const
{
    return Text(m_caption);
}

// When no variable has the letter, value and type are left untouched.
bool HostProfile::FindVariable(Utf16 letter, DisplayText& value, Utf16& type) const
{
    for (int i = 0; i < variableCount; ++i) {
        if (variables[i].letter == letter) {
            value = Text(variables[i].value);
            type = variables[i].type;
            return true;
        }
    }
    return false;
}
