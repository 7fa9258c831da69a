/*
 * Runs an SMS through the templates in order and hands the results to the host. RunTemplates first
 * clears the explanation records, then reads the reset set once for the whole run. For each
 * template whose keyword is found, the host's Apply comes before MatchFields, so values are reset
 * before new ones are scanned.
 */
#include "TemplateRun.h"

bool ResetSet::Contains(Utf16 letter) const
{
    if (!letter)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (letters[i] == letter)
            return true;
    return false;
}

void ReadResetSet(const Utf16* zero, size_t length, ResetSet& out)
{
    // Borrowed, not copied: out must not outlive the buffer behind zero.
    out.letters = zero;
    out.length = length;
    out.value[0] = 0;
    size_t quote = 0;
    while (quote < length && zero[quote] != '"')
        ++quote;
    if (quote == length)
        return;
    size_t end = quote + 1;
    while (end < length && zero[end] != '"')
        ++end;
    // For AB"12" the quote is at 2 and end at 5, so two characters are copied from index 3.
    CopyBounded(out.value, zero + quote + 1, end - quote - 1);
}

void RunTemplates(const Utf16* sms, size_t smsLength, const Utf16* zero, size_t zeroLength, ITemplateRunHost& host,
                  TemplateExplanation* explain, int capacity)
{
    const int count = host.TemplateCount();
    // Done before the early return, so an empty SMS still leaves defined records. A null explain
    // needs a capacity of 0.
    for (int t = 0; t < count && t < capacity; ++t) {
        explain[t].keyword = KEYWORD_NOT_TESTED;
        explain[t].keywordAt = -1;
        explain[t].fieldCount = 0;
        explain[t].stoppedAt = -1;
    }
    if (smsLength == 0 || count == 0)
        return;

    ResetSet reset;
    ReadResetSet(zero, zeroLength, reset);
    int outcome = 0;
    ParseFieldList fields;
    for (int t = 0; t < count; ++t) {
        TemplateExplanation* e = t < capacity ? &explain[t] : nullptr;
        host.Announce(t);
        const TemplateTexts tpl = host.Template(t);
        size_t at = 0;
        const bool applies = FindText(sms, smsLength, 0, tpl.keyword, tpl.keywordLength, at);
        if (e) {
            e->keyword = applies ? KEYWORD_FOUND : KEYWORD_ABSENT;
            // This second search only serves the explanation; the template is still skipped.
            if (!applies && FindOtherCase(sms, smsLength, tpl.keyword, tpl.keywordLength, at))
                e->keyword = KEYWORD_OTHER_CASE;
            e->keywordAt = e->keyword == KEYWORD_ABSENT ? -1 : static_cast<int>(at);
        }
        if (!applies)
            continue;
        host.Apply(t, reset);
        SplitParseString(tpl.parse, tpl.parseLength, fields);
        outcome = MatchFields(fields, sms, smsLength, outcome, host, e);
    }
}
