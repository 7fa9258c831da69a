// TEST DOUBLE, to be deleted when the parse engine is merged: stands in for
// CProfile::ParseMessage and counts its calls.
#pragma once

#include <string>

extern int g_nParseMessageCalls;
extern std::wstring g_sParsedText;
