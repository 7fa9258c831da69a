// Background threads of the library (vibration, request sending): at most one per slot,
// its handle published in the slot before it runs, and the library held while it runs so
// that an unload cannot pull its code away under it.
#pragma once
#include <windows.h>

// Starts routine(param) unless the slot already holds a running thread; true when started.
bool StartWorkerThread(HANDLE volatile& slot, LPTHREAD_START_ROUTINE routine, LPVOID param);
// The worker's last step: closes and clears its handle in the slot, lets go of the
// library and ends the thread with exit code 0.
DWORD EndWorkerThread(HANDLE volatile& slot);
