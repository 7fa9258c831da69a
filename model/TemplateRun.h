// One run of a profile's parse templates over an SMS text: which templates apply, the
// reset set, the matching, and what each template made of the text. Works on plain
// UTF-16 buffers; the profile behind it is reached through ITemplateRunHost.
#pragma once
#include <cstddef>

#include "ParseString.h"

// The reset set: the letters to reset before each applied template, optionally followed
// by a value between double quotes (to the next quote or the end).
struct ResetSet {
    const Utf16* letters;
    size_t length;
    Utf16 value[PARSE_VALUE_CHARS];
    bool Contains(Utf16 letter) const;
};
void ReadResetSet(const Utf16* zero, size_t length, ResetSet& out);

struct TemplateTexts {
    const Utf16* keyword;
    size_t keywordLength;
    const Utf16* parse;
    size_t parseLength;
};

// The profile a run works on. Store (from IValueSink) takes the scanned values.
class ITemplateRunHost : public IValueSink {
public:
    virtual int TemplateCount() const = 0;
    // The texts of template t, valid until the next call for another template.
    virtual TemplateTexts Template(int t) = 0;
    // Every template is announced before its keyword is looked for.
    virtual void Announce(int t) = 0;
    // Template t applies: it names the result, the variables go back to the values last
    // saved and the reset set is applied to them.
    virtual void Apply(int t, const ResetSet& reset) = 0;

protected:
    ~ITemplateRunHost() = default;
};

// Applies every template whose keyword occurs in the text, in order, the outcome carried
// from field to field and template to template. explain (capacity records, may be null)
// receives what happened to template t in explain[t].
void RunTemplates(const Utf16* sms, size_t smsLength, const Utf16* zero, size_t zeroLength, ITemplateRunHost& host,
                  TemplateExplanation* explain, int capacity);
