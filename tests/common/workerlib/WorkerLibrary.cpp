// A small library for the worker-thread tests: starts a worker that sleeps, the way the
// Today item's request sender and the rule client's vibration run.
#include "WorkerThread.h"

namespace {

HANDLE volatile g_hWorker = nullptr;

DWORD WINAPI Sleeper(LPVOID ms)
{
    Sleep(static_cast<DWORD>(reinterpret_cast<UINT_PTR>(ms)));
    return EndWorkerThread(g_hWorker);
}

}  // namespace

extern "C" __declspec(dllexport) BOOL StartSleeper(DWORD ms)
{
    return StartWorkerThread(g_hWorker, Sleeper, reinterpret_cast<LPVOID>(static_cast<UINT_PTR>(ms)));
}

extern "C" __declspec(dllexport) BOOL SleeperRunning()
{
    return g_hWorker != nullptr;
}
