// UTF-8 for the tools that talk to a terminal or read and write text files.
#pragma once
#include <windows.h>

#include <string>

std::string ToUtf8(const std::wstring& text);
std::wstring FromUtf8(const std::string& bytes);
// Writes the text as UTF-8 to a standard handle (STD_OUTPUT_HANDLE, STD_ERROR_HANDLE).
void WriteUtf8(DWORD stdHandle, const std::wstring& text);
