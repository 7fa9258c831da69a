// One line for a template's author: what the template takes from an SMS text (each
// field's letter and value) or why it stops there, from the engine's own matching.
#pragma once
#include <windows.h>

#include "Profile.h"

void ExplainTemplate(const CParseTemplate& tpl, const WCHAR* sms, size_t smsCapacity, WCHAR (&out)[260]);
