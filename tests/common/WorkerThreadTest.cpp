/*
 * Checks that a running worker keeps its library loaded, and that the slot with its handle is
 * cleared when it ends. The first test uses a sleeping worker in a helper library, the second an
 * instant one in this program.
 */
#include <gtest/gtest.h>

#include "WorkerThread.h"

namespace {

typedef BOOL (*StartSleeperFn)(DWORD);
typedef BOOL (*SleeperRunningFn)();

bool Loaded()
{
    return GetModuleHandleW(L"WorkerLibrary.dll") != nullptr;
}

TEST(WorkerThread, LibraryStaysLoadedUntilItsWorkerEnds)
{
    HMODULE lib = LoadLibraryW(WORKER_LIBRARY);
    ASSERT_NE(lib, nullptr);
    auto start = reinterpret_cast<StartSleeperFn>(reinterpret_cast<void*>(GetProcAddress(lib, "StartSleeper")));
    auto running = reinterpret_cast<SleeperRunningFn>(reinterpret_cast<void*>(GetProcAddress(lib, "SleeperRunning")));
    ASSERT_TRUE(start && running);

    ASSERT_TRUE(start(600));
    EXPECT_TRUE(running());
    EXPECT_FALSE(start(600)) << "one worker per slot";
    // Gives up the test's own reference. From here start and running must not be called, as their
    // code may be unloaded.
    FreeLibrary(lib);
    EXPECT_TRUE(Loaded()) << "the running worker holds the library";

    // Waits up to 100 times 20 ms, about 2 seconds, for a worker of 600 ms.
    for (int i = 0; i < 100 && Loaded(); ++i)
        Sleep(20);
    EXPECT_FALSE(Loaded()) << "let go when the worker ended";
}

HANDLE volatile g_hSlot = nullptr;

DWORD WINAPI Quick(LPVOID)
{
    return EndWorkerThread(g_hSlot);
}

TEST(WorkerThread, AQuickWorkerClearsItsSlot)
{
    // The handle is published before the worker runs, so even an instant worker clears it.
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(StartWorkerThread(g_hSlot, Quick, nullptr));
        for (int wait = 0; wait < 200 && g_hSlot; ++wait)
            Sleep(1);
        ASSERT_EQ(g_hSlot, nullptr) << i;
    }
}

}  // namespace
