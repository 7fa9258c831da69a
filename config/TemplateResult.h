// One line for a template's author: what the template takes from an SMS text (each
// field's letter and value) or why it stops there, from the engine's own matching.
#pragma once
#include <windows.h>

#include "Profile.h"

void ExplainTemplate(const CParseTemplate& tpl, const WCHAR* sms, size_t smsCapacity, WCHAR (&out)[260]);

// Puts before out a word on the first field of tpl that a display string cannot show (its
// letter is a built-in escape's); out stays as it is when there is none.
void NoteHiddenField(const CParseTemplate& tpl, WCHAR (&out)[260]);
