// TEST DOUBLE, to be deleted when the parse engine is merged: the real ParseMessage
// lives in the model. This one only records that it was called, and with which text.
#include "ParseMessageDouble.h"

#include "Profile.h"

int g_nParseMessageCalls = 0;
std::wstring g_sParsedText;

void CProfile::ParseMessage()
{
    ++g_nParseMessageCalls;
    g_sParsedText = SMS;
}
