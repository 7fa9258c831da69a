// Kernel services of the handheld that desktop Windows lacks: a 32-bit data word
// carried by a named event, and the combined set/reset/pulse call.
#pragma once
#include <windows.h>

#define EVENT_PULSE 1
#define EVENT_RESET 2
#define EVENT_SET   3

extern "C" {
BOOL  EventModify(HANDLE hEvent, DWORD func);
// The data belongs to the event's name, so every process that opens the same named
// event sees it; unnamed events carry no data (the calls fail).
BOOL  SetEventData(HANDLE hEvent, DWORD dwData);
DWORD GetEventData(HANDLE hEvent);
}
