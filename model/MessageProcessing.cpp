#include "Profile.h"

#include "LogWriter.h"
#include "ParseString.h"
#include "Settings.h"
#include "Strings.h"
#include "Reading.h"
#include "TemplateRun.h"

#include <cwchar>
#include <vector>

namespace {

void TraceTemplate(const Utf16* parse, size_t length)
{
    WCHAR line[260];
    CopyBounded(line, parse, length);
    DebugLine(line);
}

}  // namespace

int CProfile::ParseMessage(TemplateExplanation* explain, int capacity)
{
    // The run starts from the values last saved; a value goes to the first variable of the
    // same letter and type, or is dropped.
    CRecordArray<CVariable> held;
    for (int i = 0; i < Variables.GetCount(); ++i)
        held.Append(Variables[i]);
    LoadVariables();
    std::vector<RunVariable> vars(static_cast<size_t>(Variables.GetCount()));
    for (int i = 0; i < Variables.GetCount(); ++i) {
        RunVariable& v = vars[static_cast<size_t>(i)];
        v.letter = Variables[i].Ch[0];
        v.type = Variables[i].Ch[1];
        CopyBounded(v.saved, Variables[i].WV, BoundedLength(Variables[i].WV, _countof(Variables[i].WV)));
        wmemcpy(v.value, v.saved, _countof(v.value));
    }
    const size_t length = BoundedLength(SMS, _countof(SMS));
    const CTaughtExample* taught = FindExample(*this, SMS, length);
    const ProfileTemplates templates(Templates, nullptr);
    ReadingRun run(templates, vars.data(), static_cast<int>(vars.size()));
    run.Trace(TraceTemplate);
    if (taught)
        run.Watch(taught->Var[0], taught->Var[1]);
    RunTemplates(SMS, length, Zero, BoundedLength(Zero, _countof(Zero)), run, explain, explain ? capacity : 0);

    if (run.record.lastApplied < 0) {
        // No template applied: the variables keep what they held.
        Variables.Empty();
        for (int i = 0; i < held.GetCount(); ++i)
            Variables.Append(held[i]);
    } else {
        CopyBounded(Tmpl, templates.At(run.record.lastApplied).Capt,
                    BoundedLength(templates.At(run.record.lastApplied).Capt, _countof(Tmpl)));
        for (int i = 0; i < Variables.GetCount(); ++i)
            wmemcpy(Variables[i].WV, vars[static_cast<size_t>(i)].value, _countof(Variables[i].WV));
    }
    LastReading = JudgeReading(run.record, MarkOf(taught));
    return LastReading;
}

void CProfile::RebuildVariables()
{
    // The variables the parse strings ask for: one per letter, with the type of the
    // letter's first field, in the order they are found.
    CRecordArray<CVariable> collected;
    for (int t = 0; t < Templates.GetCount(); ++t) {
        const CParseTemplate& tpl = Templates[t];
        ForEachVariableField(tpl.Text, BoundedLength(tpl.Text, _countof(tpl.Text)), [&](WCHAR letter, WCHAR type) {
            for (int i = 0; i < collected.GetCount(); ++i)
                if (collected[i].Ch[0] == letter)
                    return;
            CVariable v = {};
            v.Ch[0] = letter;
            v.Ch[1] = type;
            collected.Append(v);
        });
    }

    // Existing variables keep place, type and value while their letter is still used.
    for (int i = Variables.GetCount() - 1; i >= 0; --i) {
        bool used = false;
        for (int k = 0; k < collected.GetCount(); ++k)
            if (collected[k].Ch[0] == Variables[i].Ch[0])
                used = true;
        if (!used)
            Variables.Remove(i);
    }
    for (int k = 0; k < collected.GetCount(); ++k) {
        bool exists = false;
        for (int i = 0; i < Variables.GetCount(); ++i)
            if (Variables[i].Ch[0] == collected[k].Ch[0])
                exists = true;
        if (!exists)
            Variables.Append(collected[k]);
    }
    // Keys of removed variables do not come back with the next load.
    SaveVariables();
}
