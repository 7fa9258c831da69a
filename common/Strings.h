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

// How many of the first `limit` characters of `text` (stopping at its terminator) can be
// kept without splitting a surrogate pair: a cut never leaves a lone high half behind.
size_t WholeCharsLength(const WCHAR* text, size_t limit);
// Copies at most cch - 1 characters of src into dst, cut at a whole character, and
// terminates dst (cch > 0).
void CopyWholeChars(WCHAR* dst, size_t cch, const WCHAR* src);

#include <string>

// String id's text as a printf format filled with the arguments (at most 1023 characters).
std::wstring Format(UINT id, ...);
