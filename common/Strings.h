// UI strings, loaded by id from the string table of g_hResModule.
#pragma once
#include <windows.h>

extern HINSTANCE g_hInstance;   // the running deliverable's own module
extern HINSTANCE g_hResModule;  // where strings come from; null until selected

// Points g_hResModule at g_hInstance the first time (FALSE); later calls change
// nothing (TRUE).
BOOL SelectResourceModule();

// The text of string id, terminated, valid while the module stays loaded; "" when the
// table has no such string.
LPCWSTR LoadStr(UINT id);
