// UTF-8 as the system's files carry it.
#pragma once
#include <windows.h>

#include <string>

// One code point (at most U+10FFFF) appended as UTF-8.
void AppendUtf8(std::string& out, unsigned long c);
// A UTF-16 text appended as UTF-8; a surrogate without its partner, which UTF-8 cannot
// carry, becomes U+FFFD.
void AppendUtf16AsUtf8(std::string& out, const WCHAR* text, size_t length);
