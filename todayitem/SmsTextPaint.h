// The SMS text that a profile with no display item shows in its place: wrapped at words,
// at most a few lines, ending in «…» when cut, so that its first words cannot pass for a
// value.
#pragma once
#include <windows.h>

// Lines of SMS text at most.
#define SMS_TEXT_MAX_LINES 4

// Draws `text` (at most 259 characters are looked at) into the box's width from its
// top-left corner with the DC's font; returns the height drawn.
int DrawWrappedSmsText(HDC dc, const WCHAR* text, const RECT& box);
