// Lines for a template's author, from the engine's own matching: what the template takes
// from an SMS text (each field's letter and value) or why it stops there, and what the
// profile's whole run leaves.
#pragma once
#include <windows.h>

#include "Profile.h"

void ExplainTemplate(const CParseTemplate& tpl, const WCHAR* sms, size_t smsCapacity, WCHAR (&out)[260]);

// What the whole run of the profile's templates (with `extra` after them when it is not
// one of them) leaves in the variables, starting from the values last saved:
// "b=48310.55 (Остаток)"; the template named is the last applied.
void ExplainProfileRun(const CProfile& profile, const CParseTemplate* extra, const WCHAR* sms, WCHAR (&out)[260]);

// What one template alone takes from an SMS text, short: "b=48310.55" (its first value),
// "" when it takes nothing.
void TemplateReads(const CParseTemplate& tpl, const WCHAR* sms, size_t smsCapacity, WCHAR (&out)[64]);

// Puts before out a word on the first field of tpl that a display string cannot show (its
// letter is a built-in escape's); out stays as it is when there is none.
void NoteHiddenField(const CParseTemplate& tpl, WCHAR (&out)[260]);
