// What a run of a profile's templates reads from one SMS, and the one verdict on it:
// read, unread, no value, or (against a taught example) wrong. Every reader of SMS runs
// its templates through ReadingRun and judges with JudgeReading: the Today item, the
// coverage of the configuration program, the learner's checker, the workbench and the
// benchmarks. Plain UTF-16 buffers; allocates nothing.
#pragma once
#include <cstddef>

#include "Learner.h"
#include "TemplateRun.h"

// The templates a run goes through, in order.
class ITemplateList {
public:
    virtual int Count() const = 0;
    // The texts of template t, valid while the list is.
    virtual TemplateTexts Texts(int t) const = 0;

protected:
    ~ITemplateList() = default;
};

// A learned set as a run goes through it.
class LearnedSetTemplates final : public ITemplateList {
public:
    explicit LearnedSetTemplates(const LearnedSet& set) : m_set(set) {}
    int Count() const override { return m_set.count; }
    TemplateTexts Texts(int t) const override
    {
        const LearnedTemplate& tpl = m_set.templates[t];
        return { tpl.keyword, BoundedLength(tpl.keyword, LEARN_KEYWORD_CHARS), tpl.parse,
                 BoundedLength(tpl.parse, LEARN_PARSE_CHARS) };
    }

private:
    const LearnedSet& m_set;
};

// One variable of a run: each applied template starts again from `saved` (the values
// last saved) and leaves its own values in `value`.
struct RunVariable {
    Utf16 letter;
    Utf16 type;
    Utf16 saved[PARSE_VALUE_CHARS];
    Utf16 value[PARSE_VALUE_CHARS];
};

// What the run did, as far as the verdict needs it.
struct RunRecord {
    int lastApplied;       // the template that applied last; -1: none applied
    bool lastAsksValue;    // it has a field at all (one without says: no value here)
    bool lastStored;       // it stored a value
    Utf16 firstStored[PARSE_VALUE_CHARS];  // the first value it stored
    bool watchedStored;    // it stored the watched variable (a taught example's)
    Utf16 watched[PARSE_VALUE_CHARS];      // ... this value
};

class ReadingRun final : public ITemplateRunHost {
public:
    // vars: count records; a scanned value goes to the first of the same letter and type,
    // or is dropped.
    ReadingRun(const ITemplateList& templates, RunVariable* vars, int count);
    // The variable a taught example marks (its value is compared with the mark).
    void Watch(Utf16 letter, Utf16 type);
    // Called with each template's parse string as it is looked at and again when it applies.
    void Trace(void (*line)(const Utf16* parse, size_t length)) { m_trace = line; }

    // ITemplateRunHost
    int TemplateCount() const override { return m_templates.Count(); }
    TemplateTexts Template(int t) override { return m_templates.Texts(t); }
    void Announce(int t) override;
    void Apply(int t, const ResetSet& reset) override;
    bool Store(Utf16 letter, Utf16 type, const Utf16* value) override;

    RunRecord record;

private:
    const ITemplateList& m_templates;
    RunVariable* m_vars;
    int m_count;
    Utf16 m_watchLetter = 0;
    Utf16 m_watchType = 0;
    void (*m_trace)(const Utf16*, size_t) = nullptr;
};

enum SmsReadingState {
    READING_READ = 0,  // the SMS's values were read (for a taught SMS: its marked value)
    READING_UNREAD,    // no template applied, or the last applied stored nothing
    READING_NO_VALUE,  // the SMS holds no value: the user said so, by a template without
                       // fields or a taught example; not unread, and no values of its own
    READING_WRONG,     // a taught SMS read otherwise than taught
};

// What the user taught about an SMS: nothing, "no value", or a value (read by the
// variable's own scanner; markOk false when the mark is no value of its type).
struct TaughtMark {
    enum Kind { NONE, NO_VALUE, VALUE } kind;
    bool markOk;
    Utf16 wanted[PARSE_VALUE_CHARS];
};

// The one verdict on a run (record) of an SMS the user taught as `taught`. A taught
// example is judged by the variable it names (the run must watch it): no value when that
// variable was not stored by the last applied template, else wrong; its mark read, or
// wrong, or unread. A mark that is no value of its type says nothing: judged as untaught.
int JudgeReading(const RunRecord& record, const TaughtMark& taught);

// Runs templates over one SMS (its first 259 characters are read) with vars and judges
// it. taught.kind != NONE needs the watched variable among vars.
int ReadWithTemplates(const ITemplateList& templates, const Utf16* zero, size_t zeroLength, const Utf16* sms,
                      size_t smsLength, RunVariable* vars, int count, Utf16 watchLetter, Utf16 watchType,
                      const TaughtMark& taught, RunRecord& record);
