/*
 * Measures the screen for HiResPx, which gives normal values until then.
 */
#include "Screen.h"

bool g_bHiRes = false;

void InitHiRes()
{
    g_bHiRes = GetSystemMetrics(SM_CXSCREEN) > 320;
}
