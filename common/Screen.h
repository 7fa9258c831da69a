#pragma once
#include <windows.h>

// True on a high-resolution screen (wider than 320 pixels); every pixel constant has a
// normal and a high-resolution value chosen by it.
extern bool g_bHiRes;

// Sets g_bHiRes from the screen width; called once at start-up.
void InitHiRes();

inline int HiResPx(int normal, int hiRes) { return g_bHiRes ? hiRes : normal; }
