// What a profile reads from an SMS: its templates and reset set from the values last
// saved, judged against what the user taught about that SMS (ReadingRun.h). The one
// answer for the Today item, the coverage, the teaching dialog and the workbench; the
// learner's checker runs the same run on a learned set.
#pragma once
#include <windows.h>

#include <vector>

#include "Learner.h"
#include "Profile.h"
#include "ReadingRun.h"
#include "StoredSms.h"

struct SmsReading {
    int state;        // SmsReadingState
    WCHAR value[48];  // the taught variable's value, else the first value the last applied
                      // template stored ("" when nothing)
};

// A profile's templates (and one more after them) as a run goes through them.
class ProfileTemplates final : public ITemplateList {
public:
    ProfileTemplates(const CRecordArray<CParseTemplate>& templates, const CParseTemplate* extra);
    int Count() const override;
    TemplateTexts Texts(int t) const override;
    const CParseTemplate& At(int t) const;

private:
    const CRecordArray<CParseTemplate>& m_templates;
    const CParseTemplate* m_extra;
};

// The example the user taught with this SMS text (its first 259 characters), or null.
const CTaughtExample* FindExample(const CProfile& profile, const WCHAR* text, size_t length);
// What the user taught about an SMS, with the mark read by the variable's scanner.
TaughtMark MarkOf(const CTaughtExample* example);

// The profile's templates (the first 32) as a learned set, and back.
void ToLearnedSet(const CRecordArray<CParseTemplate>& templates, LearnedSet& out);
void FromLearnedSet(const LearnedSet& set, CRecordArray<CParseTemplate>& out);

// The profile's templates (and `extra` after them, when given and not one of them) run
// over one text from the profile's variables as held in memory.
// vars: out, one per variable of the profile's templates (each letter with the type of its
// first field), with the values the run left.
SmsReading ReadSms(const CProfile& profile, const WCHAR* text, const CParseTemplate* extra = nullptr,
                   std::vector<RunVariable>* vars = nullptr, RunRecord* record = nullptr);

struct ProfileCoverage {
    int total = 0;
    int read = 0;              // read or holding no value
    std::vector<int> notRead;  // indices into the SMS list, in its order
};

// Whether a reading counts as read in the coverage (and is not unread on the Today item).
inline bool CountsAsRead(int state)
{
    return state == READING_READ || state == READING_NO_VALUE;
}

// ReadSms over every SMS of the list.
void MeasureCoverage(const CProfile& profile, const std::vector<StoredSms>& sms, ProfileCoverage& out);

// Runs the profile's templates (the first 32) from its reset set over each of its examples
// with the learner's checker and fills outcomes[k] for example k. Returns the number read
// as marked.
int CheckProfileExamples(const CProfile& p, LearnOutcome* outcomes);

// Orders SMS newest first by the time they were sent (the received time when the network
// gave none); of two sent at once, the one received later first. The order of the Today
// item's history, of the teaching lists and of "the newest SMS".
void SortNewestFirst(std::vector<StoredSms>& sms);
