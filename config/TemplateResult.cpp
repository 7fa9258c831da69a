#include "TemplateResult.h"

#include "Cfg.h"
#include "ParseString.h"
#include "Strings.h"

#include <cwchar>
#include <string>

namespace {

// Keeps what the matching stores, in order, instead of putting it into variables.
class RecordingSink : public IValueSink {
public:
    void Store(Utf16 letter, Utf16, const Utf16* value) override
    {
        WCHAR field[PARSE_VALUE_CHARS + 16];
        swprintf(field, _countof(field), LoadStr(IDS_RESULT_FIELD), letter, value);
        if (!line.empty())
            line += L", ";
        line += field;
        ++stored;
    }

    std::wstring line;
    int stored = 0;
};

void Put(WCHAR (&out)[260], const std::wstring& text)
{
    const size_t n = text.size() < 259 ? text.size() : 259;
    wmemcpy(out, text.data(), n);
    out[n] = 0;
}

}  // namespace

void ExplainTemplate(const CParseTemplate& tpl, const WCHAR* sms, size_t smsCapacity, WCHAR (&out)[260])
{
    const size_t smsLength = BoundedLength(sms, smsCapacity);
    WCHAR reason[260] = L"";
    if (smsLength == 0) {
        Put(out, LoadStr(IDS_RESULT_NO_SMS));
        return;
    }
    WCHAR keyword[32];
    const size_t keywordLength = BoundedLength(tpl.Numb, _countof(tpl.Numb));
    CopyBounded(keyword, tpl.Numb, keywordLength);
    if (!ContainsKeyword(sms, smsLength, keyword, keywordLength)) {
        swprintf(reason, _countof(reason), LoadStr(IDS_RESULT_NO_KEYWORD), keyword);
        Put(out, reason);
        return;
    }

    static ParseFieldList fields;  // large; one dialog at a time uses it
    SplitParseString(tpl.Text, BoundedLength(tpl.Text, _countof(tpl.Text)), fields);
    if (fields.count == 0) {
        Put(out, LoadStr(IDS_RESULT_NO_FIELDS));
        return;
    }
    RecordingSink sink;
    MatchFields(fields, sms, smsLength, 0, sink);
    std::wstring line = sink.line;
    if (sink.stored < fields.count) {
        // The field where matching stopped: its literal is missing, or its scan found
        // nothing after it.
        const ParseField& f = fields.fields[sink.stored];
        const size_t literalLength = BoundedLength(f.literal, PARSE_LITERAL_CHARS);
        size_t at;
        if (literalLength && !FindText(sms, smsLength, 0, f.literal, literalLength, at))
            swprintf(reason, _countof(reason), LoadStr(IDS_RESULT_NO_LITERAL), f.literal);
        else
            swprintf(reason, _countof(reason), LoadStr(IDS_RESULT_NO_SCAN), f.letter, f.type);
        if (!line.empty())
            line += L"; ";
        line += reason;
    }
    Put(out, line);
}
