// Times as the store and the system clock give them: FILETIMEs (UTC, 100 ns since 1601)
// as one number, so that they compare and subtract.
#pragma once
#include <windows.h>

// 100 ns units per minute.
#define TICKS_PER_MINUTE 600000000ULL

inline unsigned long long FileTimeTicks(const FILETIME& t)
{
    return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

inline FILETIME TicksFileTime(unsigned long long ticks)
{
    FILETIME t;
    t.dwLowDateTime = static_cast<DWORD>(ticks);
    t.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return t;
}

// When an SMS was sent as far as it is known: its sent time, else when it was received.
inline unsigned long long SentOrReceived(const FILETIME& sent, const FILETIME& received)
{
    const unsigned long long s = FileTimeTicks(sent);
    return s ? s : FileTimeTicks(received);
}

// The system clock now (UTC).
inline unsigned long long NowTicks()
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return FileTimeTicks(now);
}
