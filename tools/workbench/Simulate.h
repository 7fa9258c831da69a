// The workbench's --simulate: a user teaching each sender's profile from no templates, SMS
// by SMS in arrival order, marking the value wherever the profile reads it wrong or not at
// all, with the learner and the checker the device uses. Portable: the workbench (Win32)
// and the engine's host build (the benchmarks) both run it.
#pragma once
#include <string>

#include "Learner.h"

typedef std::basic_string<Utf16> Utf16String;

// text: lines sender<TAB>value as written (N:text for its N-th occurrence; empty: the SMS
// holds no value)<TAB>SMS; # starts a comment. Appends the figures to report, and with
// show every SMS read wrong at first sight and every teach that failed, with its verdict.
// Returns false (report says why) for a malformed file.
bool SimulateTeaching(const Utf16String& text, LearnVariable var, bool show, Utf16String& report);
