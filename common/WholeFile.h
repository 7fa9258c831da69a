// A file read or written whole: the programs' own files (profiles, exports) are small.
#pragma once
#include <windows.h>

#include <string>

// The file's bytes; false when it cannot be read or is larger than maxBytes.
bool ReadWholeFile(LPCWSTR path, std::string& bytes, DWORD maxBytes);
// The file written whole under another name, then put in place: a reader never finds half
// of it. ERROR_SUCCESS, or why it failed (the file is then as it was).
DWORD WriteWholeFile(LPCWSTR path, const std::string& bytes);
