// A parse profile held in fixed arrays on the build machine: templates, variables (with
// the values "last saved" that each applied template starts from), the profile's texts.
// What the benchmarks and the fuzz targets run the engine on; allocates nothing.
#pragma once
#include "DisplayFormat.h"
#include "Learner.h"
#include "ReadingRun.h"

#define HOST_TEMPLATES LEARN_MAX_TEMPLATES  // a profile as large as the learner makes
#define HOST_VARIABLES 64

struct HostTemplate {
    Utf16 caption[32];
    Utf16 keyword[32];
    Utf16 parse[260];
    size_t keywordLength;  // measured once, when the template is loaded
    size_t parseLength;
};

// value: the value now; saved: the value last saved, which each applied template starts from.
using HostVariable = RunVariable;

class HostProfile : public ITemplateList, public IDisplaySource {
public:
    HostProfile();

    // Texts are cut to their buffers.
    bool AddTemplate(const Utf16* caption, size_t captionLength, const Utf16* keyword, size_t keywordLength,
                     const Utf16* parse, size_t parseLength);
    void SetSms(const Utf16* text, size_t length);
    void SetZero(const Utf16* text, size_t length);
    void SetCaption(const Utf16* text, size_t length);
    void SetFilter(const Utf16* text, size_t length);
    // The variables as the configuration program derives them from the parse strings,
    // with empty values, saved.
    void RebuildVariables();
    // Saves the values in memory (as the Today item does after a parse).
    void Save();
    void Parse(TemplateExplanation* explain = nullptr, int capacity = 0);
    float Format(const Utf16* display, Utf16 (&out)[DISPLAY_OUT_CHARS]) const;

    int variableCount;
    HostVariable variables[HOST_VARIABLES];
    Utf16 tmpl[32];
    unsigned long long time;

    // ITemplateList
    int Count() const override { return m_templateCount; }
    TemplateTexts Texts(int t) const override;

    // IDisplaySource
    DisplayText Caption() const override;
    DisplayText Keyword() const override;
    DisplayText Template() const override;
    DisplayText Sender() const override;
    long long Number() const override { return 0; }
    long long Position() const override { return 0; }
    unsigned long long Time() const override { return time; }
    bool FindVariable(Utf16 letter, DisplayText& value, Utf16& type) const override;

private:
    int m_templateCount;
    HostTemplate m_templates[HOST_TEMPLATES];
    Utf16 m_sms[260];
    Utf16 m_zero[32];
    Utf16 m_caption[32];
    Utf16 m_filter[32];
};
