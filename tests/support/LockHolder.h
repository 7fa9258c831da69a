// Another party holding the profiles' lock (a thread of the test standing in for a program
// that hangs in the middle of its work) until released or destroyed.
#pragma once
#include <windows.h>

#include "Settings.h"

#include <thread>

class LockHolder {
public:
    LockHolder()
        : m_release(CreateEventW(nullptr, TRUE, FALSE, nullptr)), m_taken(CreateEventW(nullptr, TRUE, FALSE, nullptr))
    {
        m_thread = std::thread([this] {
            HANDLE mutex = CreateMutexW(nullptr, FALSE, PROFILES_MUTEX);
            WaitForSingleObject(mutex, INFINITE);
            SetEvent(m_taken);
            WaitForSingleObject(m_release, INFINITE);
            ReleaseMutex(mutex);
            CloseHandle(mutex);
        });
        WaitForSingleObject(m_taken, 10000);
    }
    ~LockHolder()
    {
        Release();
        CloseHandle(m_release);
        CloseHandle(m_taken);
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    void Release()
    {
        SetEvent(m_release);
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    HANDLE m_release;
    HANDLE m_taken;
    std::thread m_thread;
};
