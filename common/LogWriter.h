// Appends lines to the debug log and to the profiles' own logs.
#pragma once
#include <windows.h>

// The debug log: no folder, so it lies in the root of the device's file system.
#define DEBUG_LOG_FILE L"!sdvk_log.txt"

// A line holds at most 259 characters (and, converted, 259 bytes); a longer text is cut
// so that the line still ends with its line feed.
#define LOG_LINE_CHARS 260

// Opens, appends one line in the ANSI code page and closes. TRUE when the file could be
// opened.
BOOL WriteLogLine(LPCWSTR text, LPCWSTR path, BOOL withTimeStamp);

// The line as written, before conversion: "dd/mm hh:mm:ss text\n" with a stamp, or
// "text\n" (stamp null).
void FormatLogLine(WCHAR (&line)[LOG_LINE_CHARS], LPCWSTR text, const SYSTEMTIME* stamp);

// The debug log is written while the process's debug setting is on. The settings object
// of the process points this at its Dbg field (null: off); the setting is read at every
// line, so a reload of the settings takes effect at once.
void UseDebugSetting(const int* dbg);
// One time-stamped line in the debug log, when the debug setting is on.
void DebugLine(LPCWSTR text);
